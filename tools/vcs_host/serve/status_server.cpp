/*
 * Answers the browser over HTTP: a few fixed files, a JSON API and a stream of server-sent events.
 * The constructor registers the handlers, Bind learns the port and builds the guard, and only then
 * may Run take requests, because the check before each API route uses that guard. Routes that ask
 * the module go through the page client and answer by way of FailureOf, while lists and recent
 * notifications come from the shared board. Handlers run on pool threads, and an open event stream
 * keeps its thread until the stream is closed or the peer is gone.
 */
#include "tools/vcs_host/serve/status_server.h"

#include <httplib.h>

#include <charconv>
#include <optional>
#include <utility>

#include "platform/sim_runtime/sim_runtime.h"
#include "tools/vcs_host/completion_json.h"
#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/property_labels.h"
#include "tools/vcs_host/runtime_journal_view.h"
#include "tools/vcs_host/serve/api_errors.h"
#include "tools/vcs_host/serve/page_assets.h"

namespace vcs_host {

namespace {

using Json = nlohmann::ordered_json;

// Enough threads that the open event streams (each holds one) leave room for the API and
// for the few connections a browser keeps open.
constexpr std::size_t kHttpThreads = 24;
// The longest an event stream stays silent; each wait for a message ends after this time and a
// comment line is sent instead.
constexpr std::chrono::seconds kKeepAliveComment{5};
// Sent to the browser as "retry: 1000", its waiting time before it opens a lost stream again.
constexpr std::chrono::milliseconds kReconnectAfter{1000};
constexpr const char* kJsonType = "application/json";
// With a charset the HTTP library leaves the body uncompressed: its brotli takes seconds
// over the 10 000-row list, which loopback carries in milliseconds as it is.
constexpr const char* kJsonAnswerType = "application/json; charset=utf-8";

// The page runs only its own files; names it shows can never become markup or script.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// A header that is absent comes out as an empty text, so the guard sees a missing header and an
// empty one alike.
RequestHeaders HeadersOf(const httplib::Request& request) {
  return RequestHeaders{request.get_header_value("Host"), request.get_header_value("Origin"),
                        request.get_header_value("Sec-Fetch-Site"), request.get_header_value(kTokenHeader)};
}

void Send(httplib::Response& response, int status, const Json& body) {
  response.status = status;
  // Answers show the plant at one moment, so neither the browser nor a proxy may store them and
  // show them again later.
  response.set_header("Cache-Control", "no-store");
  response.set_content(JsonLine(body), kJsonAnswerType);
}

void SendError(httplib::Response& response, const ApiError& error) { Send(response, error.httpStatus, error.Json()); }

ApiError BadRequest(std::string text) { return ApiError{400, std::move(text), CF_R_INVALID_ARGUMENTS, std::nullopt}; }

// The request's JSON object, or the error that says why there is none.
std::optional<Json> BodyObject(const httplib::Request& request, httplib::Response& response) {
  const std::string type = request.get_header_value("Content-Type");
  // Only the start is compared, so "application/json; charset=utf-8" passes too. A plain HTML form
  // cannot send this type, which keeps forms on other sites from posting a change.
  if (type.rfind(kJsonType, 0) != 0) {
    SendError(response, ApiError{415, "a change is sent as application/json", CF_R_INVALID_ARGUMENTS, std::nullopt});
    return std::nullopt;
  }
  // With exceptions switched off a syntax error yields a discarded value. Valid JSON that is no
  // object, such as [1] or 5, is refused as well, since the routes look fields up by key.
  Json body = Json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    SendError(response, BadRequest("the body is no JSON object"));
    return std::nullopt;
  }
  return body;
}

// A text field of the body; sends the error when it is missing or no text.
std::optional<std::string> TextField(const Json& body, const char* key, httplib::Response& response) {
  // The key is tested first because reading a missing key from a const JSON object is undefined
  // behaviour.
  if (!body.contains(key) || !body[key].is_string()) {
    SendError(response, BadRequest(std::string("\"") + key + "\" must be a text"));
    return std::nullopt;
  }
  return body[key].get<std::string>();
}

// Whichever step fails, the error has already been sent when this returns nothing; the caller just
// leaves its handler and must not answer again.
std::optional<ItemText> ItemField(const Json& body, httplib::Response& response) {
  const std::optional<std::string> name = TextField(body, "name", response);
  if (!name) return std::nullopt;
  std::string problem;
  std::optional<ItemText> item = ParseItemText(*name, &problem);
  if (!item) SendError(response, BadRequest("name: " + problem));
  return item;
}

// The common end of the change routes that ask the module: a failed, refused or late request
// becomes the error FailureOf makes of it, and otherwise the last completion is the body.
void SendAnswer(httplib::Response& response, const PageAnswer& answer, std::chrono::milliseconds limit) {
  if (const std::optional<ApiError> failure = FailureOf(answer, limit)) {
    SendError(response, *failure);
    return;
  }
  Send(response, 200, CompletionJson(answer.completions.back()));
}

// Takes the text only when the whole of it is a number: "12" gives 12, while "12x", "-1", an empty
// text and a value beyond 64 bits give nothing.
std::optional<std::uint64_t> SequenceNumber(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (problem != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

// The members are initialised in the order the class declares them, so streams_ must read
// settings_ and not the parameter, which has been moved from by then. The handlers capture this,
// which is why the object can be neither copied nor assigned.
StatusServer::StatusServer(PageClient& client, std::shared_ptr<ConnectionBoard> board, Settings settings)
    : client_(client),
      board_(std::move(board)),
      settings_(std::move(settings)),
      token_(RequestGuard::NewToken()),
      streams_(settings_.streams),
      http_(std::make_unique<httplib::Server>()) {
  // The library takes ownership of the pool it is given here and deletes it when listening ends.
  http_->new_task_queue = [] { return new httplib::ThreadPool(kHttpThreads); };
  http_->set_payload_max_length(settings_.maxBody);
  // In seconds. A kept-alive connection occupies a pool thread while it idles, so a short time
  // hands the thread back sooner.
  http_->set_keep_alive_timeout(2);
  http_->set_read_timeout(5);
  http_->set_write_timeout(5);
  // What the library answers itself (no route, a body too large) gets a JSON body too.
  http_->set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        // This handler also sees the errors the routes sent themselves. Those already have a body,
        // with their own text and code, and must stay as they are.
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const std::uint32_t code = response.status == 404 ? CF_R_NO_INTERFACE : CF_R_INVALID_ARGUMENTS;
        const std::string text = response.status == 413   ? "the request is larger than this server takes"
                                 : response.status == 404 ? "no such page or API"
                                                          : "the request cannot be served";
        Send(response, response.status, ApiError{response.status, text, code, std::nullopt}.Json());
        return httplib::Server::HandlerResponse::Handled;
      }));
  // The exception itself is not passed on; the client gets a fixed text with status 500, in the
  // same JSON form as the other errors.
  http_->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
    SendError(response, ApiError{500, "the server failed on this request", CF_R_FAIL, std::nullopt});
  });
  // Every API request is checked before its route runs; changes again for the token.
  http_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    // Unhandled lets routing go on, Handled ends the request with the response as filled in. The
    // page's files pass without a check, since a browser loads them by plain navigation, before
    // any script could add the token header.
    if (request.path.rfind("/api/", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
    const RequestHeaders headers = HeadersOf(request);
    // Whatever is not GET or HEAD counts as a change, so a new route with another method is held
    // to the token without further work.
    const bool change = request.method != "GET" && request.method != "HEAD";
    // Comes before the guard, so a read-only server gives the same 405 whether or not the token is
    // right.
    if (change && settings_.readOnly) {
      SendError(response, ApiError{405, "this server is read-only (--read-only): it makes no change",
                                   sim::kCodeAccessDenied, std::nullopt});
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::optional<Refusal> refused = change ? guard_->CheckChange(headers) : guard_->CheckRead(headers);
    if (!refused) return httplib::Server::HandlerResponse::Unhandled;
    SendError(response, ApiError{refused->httpStatus, refused->text, refused->code, std::nullopt});
    return httplib::Server::HandlerResponse::Handled;
  });
  AddRoutes();
  // In read-only mode the change routes do not even exist, so the mode does not rest on the check
  // above alone.
  if (!settings_.readOnly) AddChangeRoutes();
}

// Stop does not wait for Run to return. A thread that is inside Run must be joined before the
// server is destroyed, as RunStatusPage does.
StatusServer::~StatusServer() { Stop(); }

bool StatusServer::Bind(const std::string& address, int port, std::string* error) {
  // For port 0 the library picks a port and returns it, or a negative number on failure, so the
  // assignment inside the condition both stores and tests it. With a given port the result is a
  // plain yes or no, and port_ is set further down.
  const bool bound = port == 0 ? (port_ = http_->bind_to_any_port(address)) > 0 : http_->bind_to_port(address, port);
  if (!bound) {
    *error = "cannot listen on " + address + ":" + std::to_string(port) + " (in use, or no such address here)";
    return false;
  }
  if (port != 0) port_ = port;
  // The accepted hosts are built from the port really bound, which for port 0 is not known any
  // earlier. It has to be in place before Run, because the API check uses guard_ without testing
  // it.
  guard_ = std::make_unique<RequestGuard>(token_, RequestGuard::LoopbackHosts(address, port_));
  return true;
}

// Blocks the caller and needs a successful Bind before it.
void StatusServer::Run() { http_->listen_after_bind(); }

void StatusServer::Stop() {
  // The streams go first: their handlers sit in Next on pool threads, and closing wakes them with
  // no message so that they end. The listening call waits for its pool, so handlers left running
  // would hold up Run.
  streams_.CloseAll();
  http_->stop();
}

void StatusServer::AddRoutes() {
  // The pattern lists exactly the paths that have an asset, and the handler uses the asset without
  // a null check; a path added here needs an entry in the page assets too.
  http_->Get(R"(/|/app\.js|/style\.css)", [](const httplib::Request& request, httplib::Response& response) {
    const PageAsset* asset = FindPageAsset(request.path);
    response.set_header("Content-Security-Policy", kContentSecurityPolicy);
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("Cache-Control", "no-store");
    response.set_content(asset->text.data(), asset->text.size(), std::string(asset->contentType).c_str());
  });
  http_->Get("/api/session", [this](const httplib::Request&, httplib::Response& response) {
    Send(response, 200,
         Json{{"event", "session"},
              {"pattern", settings_.pattern},
              {"read_only", settings_.readOnly},
              {"simulated", true},
              {"connections", board_->Size()},
              {"event_streams", streams_.OpenCount()}});
  });
  http_->Get("/api/connections", [this](const httplib::Request& request, httplib::Response& response) {
    Send(response, 200, board_->ListJson(request.get_param_value("filter")));
  });
  http_->Get("/api/connection", [this](const httplib::Request& request, httplib::Response& response) {
    std::string problem;
    const std::optional<ItemText> item = ParseItemText(request.get_param_value("name"), &problem);
    if (!item) return SendError(response, BadRequest("name: " + problem));
    // Asks the module afresh instead of showing the board's row, so this call may take up to the
    // limit.
    const PageAnswer answer = client_.Read({*item});
    if (const std::optional<ApiError> failure = FailureOf(answer, settings_.limit))
      return SendError(response, *failure);
    const Json read = CompletionJson(answer.completions.back());
    // The read went through but gave no row. The whole answer is attached to the 404, so the
    // client can see what the module said.
    if (read["rows"].empty()) {
      return SendError(response, ApiError{404, "no such connection", 0x8000001Cu, read});
    }
    Json details = read["rows"][0];
    details["event"] = "connection";
    // The board is asked with the name from the module's row, not with the text of the request,
    // which may have been written differently. A row without a textual name asks with an empty
    // one.
    details["notifications"] =
        board_->RecentJson(details["name"].is_string() ? details["name"].get<std::string>() : "");
    Send(response, 200, details);
  });
  http_->Get("/api/journal", [](const httplib::Request& request, httplib::Response& response) {
    const std::optional<std::uint64_t> since = SequenceNumber(request.get_param_value("since"));
    // Leaving since out is allowed and starts from 0, but a since that is present and no number is
    // an error. Both give an empty value, hence the extra look at has_param.
    if (request.has_param("since") && !since) return SendError(response, BadRequest("since: a number is wanted"));
    Json journal = JournalEvent(CallsSince(since.value_or(0)));
    journal.erase("text");
    journal["next"] = JournalMark();
    Send(response, 200, journal);
  });
  http_->Get("/api/events", [this](const httplib::Request&, httplib::Response& response) {
    // Null when the limit on open streams is reached. The 503 must be sent here, before the
    // response is turned into a stream.
    const std::shared_ptr<EventStream> stream = streams_.Open();
    if (!stream) {
      return SendError(response, ApiError{503, "as many event streams are open as this server keeps",
                                          CF_R_INVALID_OBJECT_STATE, std::nullopt});
    }
    response.set_header("Cache-Control", "no-store");
    // The first chunk says how long to wait before reconnecting, and that the stream is open.
    auto first = std::make_shared<bool>(true);
    const std::string hello = "retry: " + std::to_string(kReconnectAfter.count()) + "\n" +
                              EventText("hello", JsonLine(Json{{"event", "hello"}, {"connections", board_->Size()}}));
    response.set_chunked_content_provider(
        "text/event-stream",
        [stream, first, hello](std::size_t, httplib::DataSink& sink) {
          // The library calls the provider again and again until it returns false. The flag is
          // behind a shared pointer because the lambda's own captures are const and copies of it
          // must agree that the greeting is out.
          if (*first) {
            *first = false;
            return sink.write(hello.data(), hello.size());
          }
          // Waits up to five seconds on this thread. There are three results: nothing means the
          // stream is closed, an empty text means the time ran out, and anything else is a
          // finished event to pass on.
          const std::optional<std::string> message = stream->Next(kKeepAliveComment);
          if (!message) return false;  // closed: as too slow, or the server stops
          // Clients ignore a line that starts with a colon, but writing it shows whether the peer
          // is still there; without it a quiet stream to a closed tab would keep its thread.
          const std::string text = message->empty() ? std::string(": keep-alive\n\n") : *message;
          if (sink.write(text.data(), text.size())) return true;
          // The callback that releases the provider closes the stream as well, so Close has to
          // bear being called twice.
          stream->Close();
          return false;
        },
        [stream](bool) { stream->Close(); });
  });
}

void StatusServer::AddChangeRoutes() {
  http_->Post("/api/mode", [this](const httplib::Request& request, httplib::Response& response) {
    const std::optional<Json> body = BodyObject(request, response);
    if (!body) return;
    // Only a real JSON boolean will do: "true" in quotes or 1 is refused rather than converted.
    if (!body->contains("enabled") || !(*body)["enabled"].is_boolean()) {
      return SendError(response, BadRequest("\"enabled\" must be true or false"));
    }
    const std::optional<ItemText> item = ItemField(*body, response);
    if (!item) return;
    SendAnswer(response, client_.SetMode({*item}, (*body)["enabled"].get<bool>()), settings_.limit);
  });
  http_->Post("/api/address", [this](const httplib::Request& request, httplib::Response& response) {
    const std::optional<Json> body = BodyObject(request, response);
    if (!body) return;
    const std::optional<ItemText> item = ItemField(*body, response);
    if (!item) return;
    // Both fields are read before the module is asked, so a request with a bad one changes
    // nothing.
    const std::optional<std::string> address = TextField(*body, "address", response);
    if (!address) return;
    SendAnswer(response, client_.SetAddress(*item, *address), settings_.limit);
  });
  http_->Post("/api/parameters", [this](const httplib::Request& request, httplib::Response& response) {
    const std::optional<Json> body = BodyObject(request, response);
    if (!body) return;
    const std::optional<ItemText> item = ItemField(*body, response);
    if (!item) return;
    if (!body->contains("parameters") || !(*body)["parameters"].is_object() || (*body)["parameters"].empty()) {
      return SendError(response, BadRequest("\"parameters\" must be an object of texts, not empty"));
    }
    std::vector<std::pair<std::string, std::string>> parameters;
    // The pairs are collected first and sent in one call. One value that is no text refuses the
    // whole request: {"a":"1","b":2} gets a 400 and "a" is not set either.
    for (const auto& [key, value] : (*body)["parameters"].items()) {
      if (!value.is_string()) return SendError(response, BadRequest("parameter \"" + key + "\" must be a text"));
      parameters.emplace_back(key, value.get<std::string>());
    }
    SendAnswer(response, client_.SetParameters(*item, parameters), settings_.limit);
  });
  // The simulated plant's own switch: a device that drops out or comes back (not a request
  // of the module; the subscription shows what follows).
  http_->Post("/api/status", [this](const httplib::Request& request, httplib::Response& response) {
    const std::optional<Json> body = BodyObject(request, response);
    if (!body) return;
    const std::optional<std::string> name = TextField(*body, "name", response);
    if (!name) return;
    const std::optional<std::string> text = TextField(*body, "status", response);
    if (!text) return;
    // A connection is switched off by its mode, not given the status "disabled".
    const std::optional<std::uint32_t> status = StatusFromText(*text);
    if (!status || *status == sim::kStatusDisabled) return SendError(response, BadRequest("status: connected, connecting or disturbed"));
    sim::SimRuntime& runtime = sim::SimRuntime::Instance();
    const std::optional<sim::ConnectionModel> connection = runtime.FindConnection(*name);
    // A connection that exists in the plant but lies outside the page's pattern gets the same 404
    // as an unknown one, so this route changes only what the page follows.
    if (!connection || !board_->Holds(*name)) {
      return SendError(response,
                       ApiError{404, "no such connection on this page", sim::kCodeUnknownObject, std::nullopt});
    }
    if (!connection->enabled) {
      return SendError(response, ApiError{409, "the connection is switched off; enable it first",
                                          CF_R_INVALID_OBJECT_STATE, std::nullopt});
    }
    // Goes straight to the runtime, not through the client, so there is no completion to wait for;
    // the 200 says the status was set, not that a notification has arrived.
    runtime.SetStatus(*name, *status);
    Send(response, 200, Json{{"event", "status"}, {"name", *name}, {"status", *status}, {"status_text", *text}});
  });
}

}  // namespace vcs_host
