// Differential tests: reproducible random inputs, a complete text form of the objects a call
// leaves behind, and golden digests of those texts recorded from an earlier build.
//
// A golden file holds one line per case, "<case> <digest>". A test compares the digest of what
// this build produces with the recorded one. Environment:
//   ARP_GOLDEN_RECORD=1    write the golden files from this build instead of comparing
//   ARP_GOLDEN_DUMP=<dir>  also write each case's full text to <dir>/<case>.txt, so that a
//                          digest that differs can be diffed against a dump of the older build
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ado/recordset.h"
#include "platform/automation/variant.h"

namespace arp::testing {

// splitmix64: its sequence is fixed by its definition, not by the standard library, so a seed
// gives the same input on every build.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t Next();
    int Below(int n);  // 0 to n - 1
    bool Percent(int p) { return Below(100) < p; }
    bool PerMille(int p) { return Below(1000) < p; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }
    // The name with each ASCII letter's case chosen at random.
    std::string Jumble(const std::string& name);

  private:
    uint64_t state_;
};

// The full text of a value: its type, its exact value (doubles bit for bit), and for objects
// their whole content (a Dictionary's keys in order, a Vector's items, a recordset's fields,
// every row in store order, its filter, position and count).
class Snapshot {
  public:
    Snapshot& Line(const std::string& label, const Variant& v);
    Snapshot& Line(const std::string& label, const ado::RecordsetPtr& rs);
    Snapshot& Text(const std::string& label, const std::string& text);
    const std::string& str() const { return out_; }

  private:
    void Put(const Variant& v, int depth);
    void PutRecordset(const ado::Recordset& rs);
    std::string out_;
    std::map<const Object*, int> ids_;
    std::vector<ObjectPtr> held_;
};

uint64_t Digest(const std::string& text);

// The golden digests of one test, keyed by case name.
class Golden {
  public:
    // file: path under the source tree's tests/ folder.
    explicit Golden(std::string file);
    ~Golden();
    Golden(const Golden&) = delete;
    Golden& operator=(const Golden&) = delete;

    // Records or compares one case; answers an empty text when it holds, else why not.
    std::string Check(const std::string& name, const std::string& text);
    bool Recording() const { return record_; }
    size_t Size() const { return expected_.size(); }

  private:
    std::string path_;
    bool record_ = false;
    std::string dump_dir_;
    std::map<std::string, uint64_t> expected_;
    std::vector<std::pair<std::string, uint64_t>> recorded_;
};

// Runs the cases of seeds 1 to `seeds`, named prefix & seed, against the golden file (path under
// tests/): a test failure names how many differ and the first; while recording, a skip.
void HoldAgainstGolden(const std::string& file, const std::string& prefix, int seeds,
                       const std::function<std::string(uint64_t seed)>& make_case);

}  // namespace arp::testing
