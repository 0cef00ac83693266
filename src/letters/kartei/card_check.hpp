// A checker that walks the three files of a card file straight from disk (not through the engine,
// so damage is reported rather than fatal) and lists every broken rule, one German line each.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace letters::kartei {

struct IndexCheck {
  std::vector<std::string> problems;
  std::vector<std::pair<std::string, std::int32_t>> keys;   // in tree order: key, record number
};

// An index file of key length k: header, free list, page item counts, key lengths and order,
// equal leaf depth, every page either in the tree once or on the free list.
IndexCheck CheckIndexFile(const std::string& name, int keyLength);

// All three files of the card file base: the two indexes as above, the data file's header and free
// list, every key of base.ADR pointing at a card in use with that MatchCode and every card having
// one key, base.TAG holding the same record numbers, and Markierung "*" exactly on tagged cards.
std::vector<std::string> CheckCardFile(const std::string& base);

}  // namespace letters::kartei
