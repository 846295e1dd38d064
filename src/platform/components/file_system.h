// The scripting runtime's file system object, as far as the check-information files need it:
// create a text file, write lines, close it; and, beyond the runtime's own calls, a text file
// that replaces an old one only once it is complete.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/automation/object.h"

namespace arp {

inline constexpr const char* kFileSystemObjectProgId = "Scripting.FileSystemObject";

// A text stream open for writing. Lines end with CR LF; the text goes out as the UTF-8 it is.
class TextStream : public Object {
  public:
    std::string_view TypeName() const override { return "TextStream"; }
    // Appends the text and CR LF; raises when the stream is closed or the write fails.
    virtual void WriteLine(std::string_view text) = 0;
    // Completes the file on disk; raises when that fails. A stream released without Close
    // still closes, keeping what was written.
    virtual void Close() = 0;
};

using TextStreamPtr = std::shared_ptr<TextStream>;

class FileSystemObject : public Object {
  public:
    std::string_view TypeName() const override { return "FileSystemObject"; }
    // A stream on a new or emptied file. With `overwrite` False an existing file is an error
    // (58); `unicode` True (UTF-16) is not offered (error 5). Errors 76 (no such folder), 70
    // (permission denied) or 75 (any other refusal) when the file cannot be created.
    virtual TextStreamPtr CreateTextFile(const std::string& path, bool overwrite = true,
                                         bool unicode = false) = 0;
    // A stream whose lines take the place of the file at `path` only when Close succeeds. They
    // go to a new temporary file in the same folder, created there without following any link;
    // Close flushes it to disk and renames it over the name, so that a reader finds the old
    // file or the whole new one. A name that is a symbolic link is replaced by the file, never
    // written through. Until Close the old file stays as it was; a stream released without
    // Close, or whose Close fails, removes its temporary file. An existing file that could not
    // be opened for writing is refused (70), as is a folder of that name (75); other errors as
    // CreateTextFile's.
    virtual TextStreamPtr ReplaceTextFile(const std::string& path) = 0;
};

using FileSystemObjectPtr = std::shared_ptr<FileSystemObject>;

// The stand-in over the local file system.
FileSystemObjectPtr NewLocalFileSystemObject();

// Registers the stand-in under its ProgID with the class factory.
void RegisterFileSystemObject();

}  // namespace arp
