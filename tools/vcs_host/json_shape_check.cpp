#include "tools/vcs_host/json_shape_check.h"

#include <cmath>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace vcs_host {

namespace {

using Json = nlohmann::json;

// Follows the place of every value, as a JSON pointer, and stops at the first problem.
class ShapeChecker : public nlohmann::json_sax<Json> {
 public:
  const std::string& Problem() const { return problem_; }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t value, const string_t&) override {
    if (!Value()) return false;
    return std::isfinite(value) || Fail("the number is out of range");
  }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool key(string_t& key) override {
    Frame& frame = frames_.back();
    frame.name = Escaped(key);
    if (frame.keys.size() == kMaxJsonObjectKeys) {
      return Fail("more than " + std::to_string(kMaxJsonObjectKeys) + " keys in one object");
    }
    if (!frame.keys.insert(key).second) return Fail("duplicate key \"" + key + "\"");
    return true;
  }
  // The reader reports a number beyond a double's range (406) as a parse error of its own;
  // other parse errors are left to the reader, which names the line and column.
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& error) override {
    if (error.id == 406) {
      Value();
      return Fail("the number " + token + " is out of range");
    }
    return false;
  }

 private:
  struct Frame {
    bool object = false;
    std::set<std::string> keys;  // objects: the keys seen so far
    std::string name;            // objects: the current key; arrays: the current index
    std::size_t next = 0;        // arrays: the index of the next value
  };

  // A JSON pointer escapes "~" and "/" in keys.
  static std::string Escaped(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
  }

  std::string Place() const {
    std::string place;
    for (const Frame& frame : frames_) place += "/" + frame.name;
    return place.empty() ? "/" : place;
  }

  bool Fail(const std::string& problem) {
    problem_ = Place() + ": " + problem;
    return false;
  }

  // Every value in an array takes the next index.
  bool Value() {
    if (!frames_.empty() && !frames_.back().object) frames_.back().name = std::to_string(frames_.back().next++);
    return true;
  }

  bool Open(bool object) {
    Value();
    if (frames_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      return Fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    frames_.push_back(Frame{object, {}, "", 0});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    return true;
  }

  std::vector<Frame> frames_;
  std::string problem_;
};

}  // namespace

std::string CheckJsonShape(const std::string& text) {
  ShapeChecker checker;
  Json::sax_parse(text, &checker, Json::input_format_t::json, false);
  return checker.Problem();
}

}  // namespace vcs_host
