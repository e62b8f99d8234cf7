/*
 * Moves pending UTF-8 from an OutputSink into its stream. The constructor finds the encoding's
 * handler. handOn writes pending bytes straight to the stream when that handler is UTF-8;
 * otherwise it passes them through a libxml2 output buffer, made on the first hand-on, whose write
 * callback is writeToStream. finish hands on what is left and, for converted output, flushes that
 * buffer and checks its error.
 */
#include "exchange/xml_output.h"

#include "exchange/windows1252_handler.h"

namespace toa::xml {
namespace {

// libxml2's output buffer calls this with converted bytes; returning -1 once the stream has failed
// reports the failure back to libxml2.
int writeToStream(void* context, const char* bytes, int length) {
    std::ostream& out = *static_cast<std::ostream*>(context);
    out.write(bytes, length);
    return out ? length : -1;
}

std::string cannotWrite(const std::string& encoding) {
    return "No se puede escribir el documento XML en la codificación " + encoding;
}

}  // namespace

OutputSink::OutputSink(std::ostream& stream, const std::string& encoding)
    : stream_(stream), encoding_(encoding) {
    // Registered before the lookup so that this service's windows-1252 can be found by name.
    registerWindows1252Encoding();
    handler_ = xmlFindCharEncodingHandler(encoding.c_str());
    if (handler_ == nullptr) throw XmlError(cannotWrite(encoding));
    // Compares the handler's own name, not the name asked for, so any name libxml2 resolves to its
    // UTF-8 handler skips conversion.
    unconverted_ = std::string_view(handler_->name) == "UTF-8";
}

OutputSink::~OutputSink() {
    // The output frees the handler it was made with; one never made leaves it here.
    if (!out_) xmlCharEncCloseFunc(handler_);
}

void OutputSink::handOn() {
    if (unconverted_) {
        if (pending_.empty()) return;
        stream_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        if (!stream_) throw XmlError(cannotWrite(encoding_));
        pending_.clear();
        return;
    }
    // Made even when nothing is pending, so finish always has a buffer to flush; once made it owns
    // handler_, which is why the destructor frees the handler only when out_ is empty.
    if (!out_) {
        out_.reset(xmlOutputBufferCreateIO(&writeToStream, nullptr, &stream_, handler_));
        if (!out_) throw XmlError("No hay memoria para guardar el documento");
    }
    if (pending_.empty()) return;
    if (xmlOutputBufferWrite(out_.get(), static_cast<int>(pending_.size()), pending_.data()) < 0) {
        throw XmlError(cannotWrite(encoding_));
    }
    pending_.clear();
}

void OutputSink::finish() {
    // handOn ignores the hold, so everything pending goes out here anyway; clearing it lets later
    // written() calls hand on again.
    held_ = false;
    handOn();
    if (unconverted_) return;
    // The flush pushes out what libxml2 still buffers; out_->error also catches a failure the
    // write callback reported during it.
    if (xmlOutputBufferFlush(out_.get()) < 0 || out_->error != 0) {
        throw XmlError(cannotWrite(encoding_));
    }
}

}  // namespace toa::xml
