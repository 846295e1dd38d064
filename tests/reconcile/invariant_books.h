// Generated books for the reconciliation's invariants: one seed gives the same books on every
// machine, both sides in four check periods across a year end (twelve or thirteen a year), with
// contact balances, ledger balances, unposted vouchers, opening documents, settlement entries
// and, on the payable side, provisional receipts of both kinds with their hooks and
// provisional vouchers.
//
// The books are generated as a consistent ledger and module would keep them: each period opens
// with the close of the one before, every balance moves by its debit and credit, the ledger's
// account row without detail is the sum of its detail rows, and every contact is a detail item
// of its class on accounts kept by that class. A few rules of the reconciliation would let a
// period's close differ from the next one's opening, or the totals from the contact rows, for
// books that are consistent in this sense; the generator keeps out of them, and each place
// where it does says which rule it avoids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arp::invariant_test {

struct YearPeriod {
    int32_t year = 0;
    int32_t period = 0;
};

struct SideBooks {
    bool arp = true;
    int32_t item_class = 1;
    std::vector<int32_t> accounts;  // the accounts to reconcile
    std::vector<int32_t> visible;   // the contacts the restricted user may see
};

struct Books {
    uint32_t seed = 0;
    std::string sql;  // plain PostgreSQL
    int32_t periods_per_year = 12;
    std::vector<YearPeriod> periods;  // the check periods, in order
    SideBooks receivable;
    SideBooks payable;
    bool voucher_form = false;  // the inventory keeps provisional-estimate vouchers
    int32_t restricted_user = 2;
};

// The books of `seed`.
Books MakeBooks(uint32_t seed);

}  // namespace arp::invariant_test
