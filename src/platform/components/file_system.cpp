#include "platform/components/file_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/automation/error.h"
#include "platform/automation/factory.h"

namespace arp {
namespace {

constexpr const char* kSource = "Scripting.FileSystemObject";

class LocalTextStream : public TextStream {
  public:
    LocalTextStream(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    ~LocalTextStream() override {
        if (file_ != nullptr) std::fclose(file_);
    }

    void WriteLine(std::string_view text) override {
        if (file_ == nullptr) Raise(kErrInvalidCall, kSource, "The stream is closed");
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
            std::fwrite("\r\n", 1, 2, file_) != 2)
            Raise(kErrDeviceIo, kSource, "Writing " + path_ + " failed: " + std::strerror(errno));
    }

    void Close() override {
        if (file_ == nullptr) return;
        std::FILE* file = file_;
        file_ = nullptr;
        // A full disk may only show when the buffer goes out.
        bool failed = std::ferror(file) != 0;
        if (std::fclose(file) != 0) failed = true;
        if (failed) Raise(kErrDeviceIo, kSource, "Completing " + path_ + " failed");
    }

  private:
    std::FILE* file_;
    std::string path_;
};

class LocalFileSystemObject : public FileSystemObject {
  public:
    TextStreamPtr CreateTextFile(const std::string& path, bool overwrite, bool unicode) override {
        if (unicode) Raise(kErrInvalidCall, kSource, "UTF-16 text files are not offered");
        if (path.find('\0') != std::string::npos)
            Raise(kErrInvalidCall, kSource, "A path cannot hold a NUL character");
        struct stat st {};
        if (!overwrite && ::stat(path.c_str(), &st) == 0)
            Raise(kErrFileExists, kSource, path + " already exists");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            int err = errno;
            int32_t number = err == ENOENT || err == ENOTDIR                 ? kErrPathNotFound
                             : err == EACCES || err == EROFS || err == EPERM ? kErrPermissionDenied
                                                                             : kErrPathAccess;
            Raise(number, kSource, "Cannot create " + path + ": " + std::strerror(err));
        }
        return std::make_shared<LocalTextStream>(file, path);
    }
};

}  // namespace

FileSystemObjectPtr NewLocalFileSystemObject() { return std::make_shared<LocalFileSystemObject>(); }

void RegisterFileSystemObject() {
    detail::RegisterBuiltinClass(kFileSystemObjectProgId, "{6E0C2B1A-4F7D-4C53-9B52-3A1E8D0F7C21}",
                                 [] { return ObjectPtr(NewLocalFileSystemObject()); });
}

}  // namespace arp
