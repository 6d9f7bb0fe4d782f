// The sanitizer runtime's defaults for every test program (read only by an AddressSanitizer
// build). Its __tls_get_addr interceptor (GCC 12's runtime among others) takes a dynamic TLS
// block that starts at a certain offset in its page for one with the header of a glibc older
// than 2.25 and reads an address and a size from the two words before it. The plug-in's
// thread_local variables give such blocks; when one lands there by chance, the leak check's
// tracer crashes at exit after every test has passed, depending only on the program's layout.
// No glibc we build on has that header, so the interception is switched off.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
