// The Dictionary under random sequences of writes, reads, removals and clones, held against what
// an earlier build answered to the same sequences: every answer, every error and the content of
// every dictionary at the end, clones and their originals changed after cloning included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/dictionary.h"
#include "support/snapshot.h"

namespace arp {
namespace {

using arp::testing::HoldAgainstGolden;
using arp::testing::Rng;
using arp::testing::Snapshot;

// Turns a seed into a text transcript of random dictionary calls and holds the transcripts against
// a golden file. A case starts with one dictionary, adds clones to a pool and sends each operation
// to a member picked from it, noting answers, error numbers and counts on the way and the contents
// at the end. The random draws decide the transcript, so editing this key list, a range or a
// switch arm can make the recorded answers no longer fit. Many keys differ only in letter case,
// which makes different spellings meet on one entry.
const std::vector<std::string> kKeys = {"FBillID",
                                        "fbillid",
                                        "FBILLID",
                                        "A",
                                        "a",
                                        "",
                                        " ",
                                        "键",
                                        "Ä",
                                        "ä",
                                        "Key_SRC",
                                        "FBillRemainAmountFor_SRC",
                                        "fbillremainamountfor_src",
                                        "FCheckAmount",
                                        "FCheckAmount_SRC",
                                        "x|y",
                                        "1",
                                        "01"};

Variant RandomValue(Rng& rng) {
    switch (rng.Below(7)) {
        case 0:
            return int32_t{rng.Below(100)};
        case 1:
            return rng.Below(1000) / 8.0;
        case 2:
            return rng.Pick(kKeys);
        case 3:
            return Variant::Null();
        case 4:
            return Variant();
        case 5: {
            // An object item; a fresh one, since dictionaries holding each other would never
            // be freed.
            auto inner = NewDictionary();
            inner->SetItem(rng.Pick(kKeys), int32_t{rng.Below(9)});
            return inner;
        }
        default:
            return rng.Percent(50);
    }
}

std::string DictionaryCase(uint64_t seed) {
    Rng rng(seed);
    std::vector<DictionaryPtr> pool = {NewDictionary()};
    Snapshot out;
    // Gives between 20 and 139 operations.
    const int ops = 20 + rng.Below(120);
    for (int op = 0; op < ops; ++op) {
        // A copy of the pointer, not a reference into the pool, so it stays valid if adding a
        // clone moves the pool's storage.
        DictionaryPtr d = rng.Pick(pool);
        std::string key = rng.Pick(kKeys);
        std::string at = std::to_string(op);
        try {
            switch (rng.Below(10)) {
                // Writing takes three arms of ten against one for removal, so dictionaries tend to
                // fill up.
                case 0:
                case 1:
                case 2:
                    d->SetItem(key, RandomValue(rng));
                    break;
                case 3:
                    out.Line(at + " item", d->Item(key));
                    break;
                case 4:
                    out.Line(at + " lookup", d->Lookup(key));
                    break;
                case 5:
                    out.Line(at + " or default", d->ItemOrDefault(key, Variant("dflt")));
                    break;
                case 6:
                    out.Line(at + " remove", d->Remove(key));
                    break;
                case 7:
                    // At six dictionaries the pool stops growing, and this arm then leaves only
                    // the count line below.
                    if (pool.size() < 6) pool.push_back(d->Clone());
                    break;
                case 8: {
                    // Draws from 0 to Count + 1, so both positions just outside the range come up:
                    // with three entries, 0 and 4 are wrong and 1 to 3 are right.
                    int32_t i = rng.Below(d->Count() + 2);
                    out.Text(at + " key", d->Key(i));
                    break;
                }
                default: {
                    int32_t i = rng.Below(d->Count() + 2);
                    out.Line(at + " item at", d->ItemAt(i));
                    break;
                }
            }
        } catch (const Error& e) {
            // An error is an answer like any other: its number goes into the transcript and the
            // sequence carries on with the next operation.
            out.Text(at + " raised", std::to_string(e.Number()));
        }
        out.Line(at + " count", d->Count());
    }
    // Printed after the last operation, so a write that leaked between a clone and its original
    // shows even if no later read touched that key.
    for (const DictionaryPtr& d : pool) out.Line("dictionary", d);
    return out.str();
}

TEST(DictionaryDifferential, RandomSequencesGiveTheRecordedAnswers) {
    HoldAgainstGolden("automation/dictionary.golden", "dict-", 400, DictionaryCase);
}

}  // namespace
}  // namespace arp
