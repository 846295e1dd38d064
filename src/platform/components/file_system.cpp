#include "platform/components/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/automation/error.h"
#include "platform/automation/factory.h"

namespace arp {
namespace {

constexpr const char* kSource = "Scripting.FileSystemObject";

// The error number for a file that cannot be created or opened.
int32_t OpenErrorNumber(int err) {
    return err == ENOENT || err == ENOTDIR                 ? kErrPathNotFound
           : err == EACCES || err == EROFS || err == EPERM ? kErrPermissionDenied
                                                           : kErrPathAccess;
}

[[noreturn]] void RaiseOpenError(int err, const std::string& what) {
    Raise(OpenErrorNumber(err), kSource, what + ": " + std::strerror(err));
}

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

// Writes into a temporary file beside the target and renames it into place on Close. Every
// step goes through the folder's descriptor, so the folder cannot be swapped between the steps,
// and neither the temporary name (created exclusively) nor the target name is ever followed as
// a link.
class ReplacingTextStream : public TextStream {
  public:
    ReplacingTextStream(const std::string& folder, std::string name, std::string path)
        : name_(std::move(name)), path_(std::move(path)) {
        folder_fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder_fd_ < 0) RaiseOpenError(errno, "Cannot create " + path_);
        try {
            Open();
        } catch (...) {
            Discard();
            throw;
        }
    }
    ~ReplacingTextStream() override { Discard(); }

    void WriteLine(std::string_view text) override {
        if (fd_ < 0) Raise(kErrInvalidCall, kSource, "The stream is closed");
        buffer_.append(text);
        buffer_.append("\r\n");
        if (buffer_.size() >= kBufferSize) Flush();
    }

    void Close() override {
        if (fd_ < 0) return;
        try {
            Flush();
            if (::fsync(fd_) != 0) Fail("Completing");
            const int fd = fd_;
            fd_ = -1;
            if (::close(fd) != 0) Fail("Completing");
            if (::renameat(folder_fd_, temp_.c_str(), folder_fd_, name_.c_str()) != 0)
                Fail("Replacing");
            temp_.clear();
            // The new name lasts a crash only once the folder is on disk too; a file system
            // that cannot sync a folder still holds the complete file.
            ::fsync(folder_fd_);
        } catch (...) {
            Discard();
            throw;
        }
        Discard();
    }

  private:
    static constexpr size_t kBufferSize = 64 * 1024;

    void Open() {
        mode_t mode = 0666;  // less the process's umask, as for a new file
        bool keep_mode = false;
        struct stat st {};
        if (::fstatat(folder_fd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode))
                Raise(kErrPathAccess, kSource, "Cannot create " + path_ + ": a folder");
            if (S_ISREG(st.st_mode)) {
                // Writing the file in place would need it writable; replacing it must not
                // overcome a refusal that writing would meet.
                int probe = ::openat(folder_fd_, name_.c_str(),
                                     O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (probe < 0) RaiseOpenError(errno, "Cannot replace " + path_);
                ::close(probe);
                mode = st.st_mode & 0777;
                keep_mode = true;
            }
        }
        std::random_device random;
        for (int attempt = 0; fd_ < 0; ++attempt) {
            char temp[32];
            std::snprintf(temp, sizeof temp, ".~%08x%08x.tmp", random(), random());
            fd_ = ::openat(folder_fd_, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           mode);
            if (fd_ >= 0) {
                temp_ = temp;
            } else if (errno != EEXIST || attempt >= 100) {
                RaiseOpenError(errno, "Cannot create " + path_);
            }
        }
        if (keep_mode && ::fchmod(fd_, mode) != 0) Fail("Creating");
    }

    void Flush() {
        size_t done = 0;
        while (done < buffer_.size()) {
            ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail("Writing");
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
    }

    [[noreturn]] void Fail(const char* step) {
        Raise(kErrDeviceIo, kSource,
              std::string(step) + " " + path_ + " failed: " + std::strerror(errno));
    }

    // Gives up the temporary file (when it has not taken the name) and the descriptors.
    void Discard() noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!temp_.empty()) ::unlinkat(folder_fd_, temp_.c_str(), 0);
        temp_.clear();
        if (folder_fd_ >= 0) ::close(folder_fd_);
        folder_fd_ = -1;
    }

    std::string name_;
    std::string path_;
    int folder_fd_ = -1;
    int fd_ = -1;
    std::string temp_;
    std::string buffer_;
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
        if (file == nullptr) RaiseOpenError(errno, "Cannot create " + path);
        return std::make_shared<LocalTextStream>(file, path);
    }

    TextStreamPtr ReplaceTextFile(const std::string& path) override {
        if (path.find('\0') != std::string::npos)
            Raise(kErrInvalidCall, kSource, "A path cannot hold a NUL character");
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty() || name == "." || name == "..")
            Raise(kErrPathAccess, kSource, "Cannot create " + path + ": not a file name");
        return std::make_shared<ReplacingTextStream>(folder, name, path);
    }
};

}  // namespace

FileSystemObjectPtr NewLocalFileSystemObject() { return std::make_shared<LocalFileSystemObject>(); }

void RegisterFileSystemObject() {
    detail::RegisterBuiltinClass(kFileSystemObjectProgId, "{6E0C2B1A-4F7D-4C53-9B52-3A1E8D0F7C21}",
                                 [] { return ObjectPtr(NewLocalFileSystemObject()); });
}

}  // namespace arp
