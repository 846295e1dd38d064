/*
 * Reads translation cases from .case text files into TranslationCase records. LoadCases goes
 * through a file line by line, gathering text in a buffer until the next section or case marker,
 * and Finish then stores that buffer under the section it belongs to. Expected texts and rows are
 * kept with the index of the newest batch, so they must follow the batch they describe. An unknown
 * builder is only noted in the case, whereas an expectation placed before its batch throws and
 * ends the load.
 */
#include "case_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "built_scripts.h"

namespace arp::tsql::testing {
namespace {

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Trailing blank lines are dropped, so a case may leave space before its next marker. With no
// section open, as between a case's heading and its first marker, the text is discarded.
void Finish(TranslationCase& c, std::string& section, std::string& buf) {
    while (!buf.empty() && buf.back() == '\n') buf.pop_back();
    if (section == "fixture")
        c.fixture = buf;
    else if (section == "tsql") {
        c.batches.push_back(WithCrLf(buf));
        c.built.emplace_back();
    } else if (section.rfind("tsql built ", 0) == 0) {
        const std::string name = section.substr(11);
        std::optional<std::string> text = BuiltBatch(name);
        if (!text) c.problem += "no builder is named " + name + "; ";
        if (!buf.empty()) c.problem += "the built batch " + name + " holds text of its own; ";
        // A batch is added even for an unknown name, so that batches and built keep matching
        // indexes and a later pg or rows section still has a batch to attach to.
        c.batches.push_back(text.value_or(""));
        c.built.push_back(name);
    } else if (section == "pg") {
        if (c.batches.empty()) throw std::runtime_error(c.name + ": pg before any tsql batch");
        c.expected_pg.emplace_back(c.batches.size() - 1, buf);
    } else if (section == "fails") {
        c.server_error = buf;
        c.expect_server_error = true;
    } else if (section == "error")
        c.error = buf;
    else if (section == "rows" || section == "rows sorted") {
        if (c.batches.empty()) throw std::runtime_error(c.name + ": rows before any tsql batch");
        std::vector<std::string> lines;
        size_t pos = 0;
        // "a|b\n1|2" gives two lines: the second ends at 7, the size, and pos becomes 8, which
        // stops the loop. An empty section gives no lines.
        while (!buf.empty() && pos <= buf.size()) {
            size_t end = buf.find('\n', pos);
            if (end == std::string::npos) end = buf.size();
            lines.push_back(buf.substr(pos, end - pos));
            pos = end + 1;
        }
        c.rows.emplace_back(c.batches.size() - 1, std::move(lines));
        c.rows_in_any_order.push_back(section == "rows sorted");
    }
    buf.clear();
    section.clear();
}

}  // namespace

std::vector<TranslationCase> LoadCases() {
    return LoadCases((std::filesystem::path(ARP_SOURCE_DIR) / "tests/tsql/cases").string());
}

std::vector<TranslationCase> LoadCases(const std::string& folder) {
    std::vector<TranslationCase> all;
    std::filesystem::path dir = folder;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".case") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f);
        std::string line, section, buf;
        TranslationCase* cur = nullptr;
        while (std::getline(in, line)) {
            // WithCrLf puts the CR back, so one kept here would be doubled.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("=== case ", 0) == 0) {
                // The previous case is finished before the push below, which may move the vector's
                // elements and leave cur dangling.
                if (cur) Finish(*cur, section, buf);
                all.push_back({});
                cur = &all.back();
                cur->file = f.filename().string();
                cur->name = line.substr(9);
                continue;
            }
            // A line with these dashes that names no known section stays in the body, as a T-SQL
            // comment may look like this.
            if (line.rfind("--- ", 0) == 0 && cur) {
                std::string s = line.substr(4);
                if (s == "fixture" || s == "tsql" || s.rfind("tsql built ", 0) == 0 || s == "pg" ||
                    s == "rows" || s == "rows sorted" || s == "error" || s == "fails") {
                    Finish(*cur, section, buf);
                    section = s;
                    continue;
                }
            }
            if (!cur) continue;  // a file's heading comment
            buf += line;
            buf += '\n';
        }
        if (cur) Finish(*cur, section, buf);
    }
    return all;
}

void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.file << ": " << c.name; }

}  // namespace arp::tsql::testing
