#pragma once
// The bytes a parse reads, handed out piece by piece: a document's file or bytes in memory.
// Internal to exchange/.
#include <filesystem>
#include <string>
#include <string_view>

namespace toa::xml {

class Input {
  public:
    // The file at `path`, which must be a regular file. Anything else (a folder, a pipe, a device
    // such as /dev/zero, a socket) is refused at once, before it could block the run or feed it
    // without end; the check is made on the file opened, and that is the file read, so nothing
    // can be put in its place in between. `name` names the document in messages.
    static Input file(const std::filesystem::path& path, const std::string& name);
    // Bytes in memory, which must outlive the input.
    static Input memory(std::string_view bytes);

    ~Input();
    Input(Input&& other) noexcept;
    Input& operator=(Input&&) = delete;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Up to `length` bytes into `buffer`: how many, 0 at the end, -1 when the file cannot be
    // read.
    int read(char* buffer, int length) noexcept;

  private:
    Input() = default;
    bool fromFile() const;
    int readFile(char* buffer, int length) noexcept;

#ifdef _WIN32
    void* handle_ = nullptr;  // the file's HANDLE once open
#else
    int fd_ = -1;
#endif
    std::string_view bytes_;  // what is left of bytes in memory
};

}  // namespace toa::xml
