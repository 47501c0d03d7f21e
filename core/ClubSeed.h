#pragma once
#include <QString>
#include <vector>

namespace vm {

struct ClubSeedRow {
    const char16_t *vnr;
    const char16_t *name;
    const char16_t *verband;
    const char16_t *bezirk;
    const char16_t *kreis;
};

// The association club list delivered with the program (115 clubs).
const std::vector<ClubSeedRow> &clubSeedRows();

} // namespace vm
