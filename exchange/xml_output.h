#pragma once
// Where a document being written goes: UTF-8 gathered in large pieces, handed to libxml2's output,
// which converts it to the document's encoding (characters that encoding lacks as character
// references, as libxml2 saves a tree) and writes it into a stream; a UTF-8 document's pieces,
// which libxml2 would only copy, go into the stream as they are. Internal to exchange/.
#include <ostream>
#include <string>
#include <string_view>

#include "exchange/xml_libxml.h"

namespace toa::xml {

class OutputSink {
  public:
    // Writes into `stream` in `encoding` (a name libxml2 or this service knows); XmlError when
    // there is no such encoding.
    OutputSink(std::ostream& stream, const std::string& encoding);
    ~OutputSink();
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    // UTF-8 not yet handed on: writers append to it, then call written().
    std::string& pending() { return pending_; }
    void write(std::string_view utf8) {
        pending_.append(utf8);
        written();
    }
    // Hands what is pending on once there is enough of it, unless held.
    void written() {
        if (!held_ && pending_.size() >= kPiece) handOn();
    }
    // While held, nothing reaches the stream: a writer that may still start over holds it.
    void hold(bool held) { held_ = held; }
    bool held() const { return held_; }
    // Everything written reaches the stream. XmlError when it cannot be converted or written;
    // a stream that refused the bytes is left failed, for the caller to name its file.
    void finish();

  private:
    static constexpr std::size_t kPiece = 1 << 16;
    void handOn();

    std::ostream& stream_;
    std::string encoding_;
    xmlCharEncodingHandler* handler_;
    // libxml2's own UTF-8 handler, whose output is its input: everything written is checked
    // UTF-8 (texts and names by the writers, the rest as the parser read it).
    bool unconverted_;
    // Made with the first piece, so that a writer that starts over leaves the stream untouched.
    OutputBuffer out_;
    std::string pending_;
    bool held_ = false;
};

}  // namespace toa::xml
