#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A JSON document written as it goes, for the reports read by other programs. Texts are UTF-8.
namespace toa {

class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next member of the open object.
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(bool truth);

    const std::string& text() const { return out_; }

  private:
    // A comma before every value but the first of its object or array, none after a key.
    void beforeValue();
    void open(char bracket);
    void close(char bracket);

    std::string out_;
    std::vector<bool> empty_;  // per open object or array: nothing written in it yet
    bool afterKey_ = false;
};

// `text` as a JSON string, quotes included: quote, backslash and control characters escaped.
std::string jsonString(std::string_view text);

}  // namespace toa
