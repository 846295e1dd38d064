/*
 * Writes a table of rows, held in a Vector of Dictionaries or in a recordset, to a text file and
 * answers whether that worked. Each public writer fills a Source with lambdas over its rows, and
 * WriteFile calls them in a fixed order: header, optional positioning, rows, count. They capture
 * rs by reference, which holds because WriteFile runs them before it returns. They also run inside
 * its try block, so a standard exception from them becomes false.
 */
#include "billsvc/check_info_file.h"

#include <cctype>
#include <functional>
#include <memory>

#include "common/md_sys_path.h"
#include "platform/automation/argument.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/factory.h"
#include "platform/automation/yield.h"
#include "platform/components/file_system.h"

namespace arp::check_info {
namespace {

// The parts that differ between the two sources: the header, the rows, their number.
struct Source {
    std::function<std::string()> header;
    // May stay empty: WriteFile tests it before the call, and the Vector writer does not set it.
    std::function<void()> before_rows;
    std::function<void(TextStream&)> write_rows;
    std::function<int32_t()> row_count;
};

bool WriteFile(const std::string& sFileName, const Source& source) {
    try {
        // Tested before the name is joined to the folder, so a refused name opens no file.
        if (!IsBareFileName(sFileName)) return false;
        std::string path = mdSysPath::GetProductFolder() + sFileName + ".txt";
        auto fso = CreateObject(kFileSystemObjectProgId);
        auto file_system = std::dynamic_pointer_cast<FileSystemObject>(fso);
        if (!file_system) Raise(kErrCannotCreate, "check_info", "No file system object");
        // The lines replace the old file only once all of them are on disk.
        TextStreamPtr stream = file_system->ReplaceTextFile(path);
        stream->WriteLine(kRule);
        stream->WriteLine(sFileName);
        stream->WriteLine(kRule);
        stream->WriteLine(source.header());
        if (source.before_rows) source.before_rows();
        YieldToMessageQueue();
        stream->WriteLine(kRule);
        source.write_rows(*stream);
        stream->WriteLine(kRule);
        // The source states this number; the lines written are not counted.
        stream->WriteLine(std::string(kRowCountLabel) + std::to_string(source.row_count()));
        stream->WriteLine("");
        stream->WriteLine("");
        stream->Close();
        return true;
    } catch (const std::exception&) {
        // Every failure answers False; the stream, released here unclosed, leaves the old file
        // (or none) in place.
        return false;
    }
}

// Cells follow the row's own order, while the header comes from the first row, so the columns line
// up only when all rows share one key order.
std::string DictionaryLine(const Dictionary& row) {
    std::string line;
    for (int32_t i = 1; i <= row.Count(); ++i) AppendCell(line, CellText(row.ItemAt(i)));
    return line;
}

}  // namespace

bool IsBareFileName(std::string_view name) {
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
    // end before it.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    // The cast matters because isalpha is undefined for negative char values, which non-ASCII
    // bytes can be.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return name != "..";
}

// Cells "A", "" and "B" give "A", tab, "| ", tab, "| B".
void AppendCell(std::string& line, std::string_view cell) {
    if (!line.empty()) line += "\t| ";
    line += cell;
}

std::string CellText(const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) return {};
    return value.ToString();
}

bool WriteByVector(const VectorPtr& rs, const std::string& sFileName) {
    Source source;
    source.header = [&] {
        RequiredArgument(rs, "clsPublic", "rs");
        std::string line;
        // An empty Vector has no first row to take names from, so its header line is blank.
        if (rs->UpperBound() >= 1) {
            auto first = rs->Item(1).As<Dictionary>();
            for (int32_t i = 1; i <= first->Count(); ++i) AppendCell(line, first->Key(i));
        }
        return line;
    };
    source.write_rows = [&](TextStream& stream) {
        for (int32_t i = 1; i <= rs->UpperBound(); ++i)
            stream.WriteLine(DictionaryLine(*rs->Item(i).As<Dictionary>()));
    };
    source.row_count = [&] { return rs->UpperBound(); };
    return WriteFile(sFileName, source);
}

bool WriteByRs(const ado::RecordsetPtr& rs, const std::string& sFileName) {
    Source source;
    source.header = [&] {
        RequiredArgument(rs, "clsPublic", "rs");
        std::string line;
        for (int32_t i = 0; i < rs->FieldCount(); ++i) AppendCell(line, rs->Field(i).name);
        return line;
    };
    source.before_rows = [&] {
        if (!(rs->BOF() && rs->EOF_())) rs->MoveFirst();
    };
    source.write_rows = [&](TextStream& stream) {
        // Leaves the cursor at EOF; a caller that reads rs again must reposition it.
        for (; !rs->EOF_(); rs->MoveNext()) {
            std::string line;
            for (int32_t i = 0; i < rs->FieldCount(); ++i) AppendCell(line, CellText(rs->Value(i)));
            stream.WriteLine(line);
        }
    };
    source.row_count = [&] { return rs->RecordCount(); };
    return WriteFile(sFileName, source);
}

}  // namespace arp::check_info
