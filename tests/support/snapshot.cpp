/*
 * Turns results into text that can be compared exactly, and holds digests of that text against a
 * recorded file. Snapshot appends one labelled entry per call, walking containers and recordsets
 * recursively; the ids it gives to objects run on across the calls on one Snapshot. Golden loads
 * the recorded digests when it is built or, when recording, writes new ones when it is destroyed.
 * HoldAgainstGolden drives it with one case text per seed.
 */
#include "support/snapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/automation/dictionary.h"
#include "platform/automation/vector.h"

namespace arp::testing {

// SplitMix64: the state advances by a fixed step and the result is a mix of it, in unsigned
// arithmetic that wraps. A seed therefore gives the same draws on each platform, and altering a
// constant or a shift changes the cases built from them.
uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Rng::Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

std::string Rng::Jumble(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        if (!Percent(30)) continue;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

namespace {

// Hexadecimal floating point loses no bits, so two doubles that differ in the last bit read
// differently, where a rounded decimal could hide it.
std::string Exact(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", d);
    return buf;
}

// The length in front keeps a quote inside the text from being taken for its end: it's becomes
// 4'it's'.
std::string Quoted(const std::string& s) { return std::to_string(s.size()) + "'" + s + "'"; }

}  // namespace

Snapshot& Snapshot::Line(const std::string& label, const Variant& v) {
    out_ += label + ": ";
    Put(v, 0);
    out_ += "\n";
    return *this;
}

Snapshot& Snapshot::Line(const std::string& label, const ado::RecordsetPtr& rs) {
    return Line(label, rs ? Variant(rs) : Variant::Nothing());
}

Snapshot& Snapshot::Text(const std::string& label, const std::string& text) {
    out_ += label + ": " + Quoted(text) + "\n";
    return *this;
}

// The leading letter keeps apart types that hold the same value: Integer 1 is I1, Long 1 is L1 and
// the string "1" is S1'1'. A decimal also carries its scale.
void Snapshot::Put(const Variant& v, int depth) {
    switch (v.Type()) {
        case VarType::Empty:
            out_ += "E";
            return;
        case VarType::Null:
            out_ += "N";
            return;
        case VarType::Integer:
            out_ += "I" + std::to_string(v.GetInteger());
            return;
        case VarType::Long:
            out_ += "L" + std::to_string(v.GetLong());
            return;
        case VarType::Double:
            out_ += "D" + Exact(v.GetDouble());
            return;
        case VarType::Date:
            out_ += "T" + Exact(v.GetDate().Serial());
            return;
        case VarType::String:
            out_ += "S" + Quoted(v.GetString());
            return;
        case VarType::Boolean:
            out_ += v.GetBool() ? "B1" : "B0";
            return;
        case VarType::Decimal:
            out_ += "M" + v.GetDecimal().ToString() + "/" + std::to_string(v.GetDecimal().Scale());
            return;
        case VarType::Array: {
            out_ += "A[";
            for (const Variant& item : *v.GetArray()) {
                Put(item, depth + 1);
                out_ += ",";
            }
            out_ += "]";
            return;
        }
        case VarType::Object:
            break;
    }
    const ObjectPtr& o = v.GetObject();
    if (!o) {
        out_ += "O-";
        return;
    }
    // An object met again is written as a reference, so that two places sharing one object
    // read differently from two objects of the same content.
    // Objects seen are held, so that no later object can take a freed one's address.
    auto [seen, first] = ids_.emplace(o.get(), static_cast<int>(ids_.size()) + 1);
    out_ += "#" + std::to_string(seen->second);
    // The id is recorded before the contents are walked, so an object that contains itself ends
    // here instead of recursing without end.
    if (!first) return;
    held_.push_back(o);
    if (depth > 6) {
        out_ += "O...";
        return;
    }
    if (auto d = v.TryAs<Dictionary>()) {
        out_ += "{" + std::to_string(d->Count()) + ":";
        for (int32_t i = 1; i <= d->Count(); ++i) {
            out_ += Quoted(d->Key(i)) + "=";
            Put(d->ItemAt(i), depth + 1);
            out_ += ";";
        }
        out_ += "}";
    } else if (auto vec = v.TryAs<Vector>()) {
        out_ += "[" + std::to_string(vec->Count()) + ":";
        for (int32_t i = 1; i <= vec->Count(); ++i) {
            out_ += "\n  #" + std::to_string(i) + " ";
            Put(vec->Item(i), depth + 1);
        }
        out_ += "]";
    } else if (auto rs = v.TryAs<ado::Recordset>()) {
        PutRecordset(*rs);
    } else {
        out_ += "O<" + std::string(o->TypeName()) + ">";
    }
}

void Snapshot::PutRecordset(const ado::Recordset& rs) {
    if (rs.State() != ado::adStateOpen) {
        out_ += "R<closed>";
        return;
    }
    // The cursor is written as well as the data: two recordsets with equal rows but a different
    // filter or position give different text.
    out_ += "R<filter " + Quoted(rs.Filter()) + " bof " + std::to_string(rs.BOF()) + " eof " +
            std::to_string(rs.EOF_()) + " position " + std::to_string(rs.AbsolutePosition()) +
            " count " + std::to_string(rs.RecordCount()) + ">";
    out_ += "\n  fields";
    for (int32_t f = 0; f < rs.FieldCount(); ++f) {
        const ado::FieldInfo& info = rs.Field(f);
        out_ += " " + Quoted(info.name) + ":" + std::to_string(info.type);
    }
    if (!rs.BOF() && !rs.EOF_()) {
        out_ += "\n  current";
        for (int32_t f = 0; f < rs.FieldCount(); ++f) {
            out_ += " ";
            Put(rs.Value(f), 1);
        }
    }
    // Every row in store order, through a cursor of its own.
    auto all = rs.Clone();
    all->SetFilter("");
    for (int row = 1; !all->EOF_(); all->MoveNext(), ++row) {
        out_ += "\n  row " + std::to_string(row);
        for (int32_t f = 0; f < all->FieldCount(); ++f) {
            out_ += " ";
            Put(all->Value(f), 1);
        }
    }
}

// FNV-1a over the bytes, 64 bits wide. The unsigned char matters: a signed one would sign-extend
// bytes above 127 and change the digest.
uint64_t Digest(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Recording needs ARP_GOLDEN_RECORD to be exactly 1, and the old file is then not read. Otherwise
// a missing file loads nothing, and each Check() reports that it has no recorded digest.
Golden::Golden(std::string file) : path_(std::string(ARP_SOURCE_DIR) + "/tests/" + file) {
    const char* record = std::getenv("ARP_GOLDEN_RECORD");
    record_ = record && std::string(record) == "1";
    if (const char* dump = std::getenv("ARP_GOLDEN_DUMP")) dump_dir_ = dump;
    if (record_) return;
    std::ifstream in(path_);
    std::string name, digest;
    while (in >> name >> digest) expected_[name] = std::stoull(digest, nullptr, 16);
}

// Opening the file truncates it, so it ends up with the cases of this run alone.
Golden::~Golden() {
    if (!record_) return;
    std::ofstream out(path_);
    for (const auto& [name, digest] : recorded_) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(digest));
        out << name << " " << buf << "\n";
    }
}

std::string Golden::Check(const std::string& name, const std::string& text) {
    uint64_t digest = Digest(text);
    if (!dump_dir_.empty()) std::ofstream(dump_dir_ + "/" + name + ".txt") << text;
    if (record_) {
        recorded_.emplace_back(name, digest);
        return "";
    }
    auto it = expected_.find(name);
    if (it == expected_.end()) return name + ": no recorded digest in " + path_;
    if (it->second != digest) return name + ": the result differs from the recorded one";
    return "";
}

void HoldAgainstGolden(const std::string& file, const std::string& prefix, int seeds,
                       const std::function<std::string(uint64_t seed)>& make_case) {
    Golden golden(file);
    std::vector<std::string> faults;
    for (uint64_t seed = 1; seed <= static_cast<uint64_t>(seeds); ++seed) {
        std::string why = golden.Check(prefix + std::to_string(seed), make_case(seed));
        if (!why.empty()) faults.push_back(why);
    }
    // Has to come before the size check, because a recording run loaded no digests. The skip
    // returns from here, and the destructor of golden then writes the file.
    if (golden.Recording()) GTEST_SKIP() << "recorded " << file;
    // The count must match exactly: after lowering seeds from 200 to 150, a file with 200 entries
    // fails until it is recorded anew.
    ASSERT_EQ(golden.Size(), static_cast<size_t>(seeds)) << file << " holds every seed";
    // The message is evaluated only when the check fails, so faults[0] is not read from an empty
    // list.
    EXPECT_TRUE(faults.empty()) << faults.size() << " seeds differ, the first: " << faults[0];
}

}  // namespace arp::testing
