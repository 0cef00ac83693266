// The card-file checker.
#include "letters/kartei/card_check.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "letters/address_record.hpp"
#include "letters/card_file.hpp"
#include "letters/index_file.hpp"
#include "letters/record_file.hpp"
#include "platform/codepage.hpp"

namespace letters::kartei {

namespace {

// Reads the three files of a card file whole into memory and collects a message for what does not
// fit, without writing to them. LoadRecordFile fills a RawFile with the bytes, the header values
// and the set of free records; TreeWalk then descends an index from its root page and gathers the
// keys in order. CheckIndexFile joins the two and adds the pages found by neither. CheckCardFile
// runs that on both indexes and then compares keys, cards and tags, skipping a comparison when the
// index it relies on has problems.
struct RawFile {
  std::string name;                  // as shown in messages
  std::vector<std::uint8_t> bytes;
  int recordSize = 0;
  std::int32_t count = 0;            // whole records, header included
  std::int32_t freeHead = 0, freeCount = 0, rootPage = 0;
  std::set<std::int32_t> freeRecords;
  const std::uint8_t* Record(std::int32_t n) const { return bytes.data() + static_cast<std::size_t>(n) * recordSize; }
};

// A code page 437 key in German quotes, as UTF-8.
std::string Quoted(const std::string& key) { return "\u201E" + platform::Utf8FromCp437(key) + "\u201C"; }

// Without a slash the whole path is the name, so "KARTEI.DAT" and "post/KARTEI.DAT" give the same
// text in messages.
std::string ShortName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the file and checks its header and free list; false when nothing further can be checked.
bool LoadRecordFile(const std::string& path, int recordSize, RawFile& file, std::vector<std::string>& problems) {
  file.name = ShortName(path);
  file.recordSize = recordSize;
  const std::string found = FindFileIgnoringCase(path);
  std::error_code error;
  // Tested before opening, because a directory can open as a stream on Linux and would then look
  // like an empty file. The error_code overloads keep a failing lookup from throwing; such a path
  // goes on to the open below.
  if (std::filesystem::exists(found, error) && !std::filesystem::is_regular_file(found, error)) {
    problems.push_back(file.name + ": ist keine gewöhnliche Datei (ein Verzeichnis?)");
    return false;
  }
  std::ifstream in(found, std::ios::binary);
  if (!in) {
    problems.push_back(file.name + ": Datei fehlt oder kann nicht gelesen werden");
    return false;
  }
  file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The header is read from the first record, so at least one whole record must be in memory
  // before the header fields are touched.
  if (file.bytes.size() < static_cast<std::size_t>(recordSize)) {
    problems.push_back(file.name + ": kürzer als ein Kopfsatz von " + std::to_string(recordSize) + " Bytes");
    return false;
  }
  // Reported but not fatal: the division below rounds down and the tail is ignored. With records
  // of 1085 bytes, a file of 2180 bytes gives count 2 and leaves 10 bytes unread.
  if (file.bytes.size() % static_cast<std::size_t>(recordSize) != 0)
    problems.push_back(file.name + ": Dateilänge " + std::to_string(file.bytes.size()) + " ist kein Vielfaches von " +
                       std::to_string(recordSize));
  file.count = static_cast<std::int32_t>(file.bytes.size() / static_cast<std::size_t>(recordSize));
  const std::uint8_t* h = file.bytes.data();
  file.freeHead = GetInt32(h + HeaderFreeHeadAt);
  file.freeCount = GetInt32(h + HeaderFreeCountAt);
  file.rootPage = GetInt32(h + HeaderRootPageAt);
  const int stored = GetUint16(h + HeaderRecordSizeAt);
  // Ends the check, since with another record size every record would be cut out at the wrong
  // offset and all later messages would be noise.
  if (stored != recordSize) {
    problems.push_back(file.name + ": Satzlänge im Kopfsatz " + std::to_string(stored) + " statt " +
                       std::to_string(recordSize));
    return false;
  }
  // Follows the chain of free records; a free record keeps the number of the next one in its first
  // four bytes. The range is tested before Record(n) is read, as that does no bounds check of its
  // own. Record 0 is the header and can't be free.
  std::int32_t n = file.freeHead;
  while (n != NoRecord) {
    if (n < 1 || n >= file.count) {
      problems.push_back(file.name + ": Freiliste verweist auf Satz " + std::to_string(n) + " außerhalb der Datei");
      break;
    }
    // A number met twice means the chain would run forever. Records gathered up to here stay in
    // the set and still count as free for the later checks.
    if (!file.freeRecords.insert(n).second) {
      problems.push_back(file.name + ": Freiliste enthält eine Schleife bei Satz " + std::to_string(n));
      break;
    }
    n = GetInt32(file.Record(n));
  }
  // After a broken chain this compares only the part that could be followed, so a second message
  // may come from the same damage: a header count of 5 and a loop after 2 records gives "2 Sätze"
  // against 5.
  if (static_cast<std::int32_t>(file.freeRecords.size()) != file.freeCount)
    problems.push_back(file.name + ": Freiliste hat " + std::to_string(file.freeRecords.size()) + " Sätze, Kopfsatz nennt " +
                       std::to_string(file.freeCount));
  return true;
}

// One line for each of the first numbers 1 … count - 1 that match, then one line for the rest.
template <typename Match>
void ListCapped(std::vector<std::string>& problems, const std::string& before, const std::string& after,
                std::int32_t count, Match match) {
  constexpr int Shown = 10;
  int found = 0;
  // Starts at 1 to leave out the header, and runs to the end even after the tenth message so that
  // the rest can be counted.
  for (std::int32_t n = 1; n < count; ++n) {
    if (!match(n)) continue;
    if (++found <= Shown) problems.push_back(before + std::to_string(n) + after);
  }
  // Cuts the prefix at its first colon to keep just the file name. With 25 matches for
  // "KARTEI.DAT: Satz " ten lines are listed and the last reads "KARTEI.DAT: … und 15 weitere".
  if (found > Shown) problems.push_back(before.substr(0, before.find(':')) + ": … und " + std::to_string(found - Shown) + " weitere");
}

// Every text field's length byte within the field's size.
void CheckFieldLengths(const AddressRecord& card, const std::string& where, std::vector<std::string>& problems) {
  for (const FieldLayout& f : AddressLayout) {
    // Real fields have no length byte; their first byte is part of the number.
    if (f.type == FieldType::Real) continue;
    const int length = card.bytes[static_cast<std::size_t>(f.offset)];
    if (length > f.maxLength)
      problems.push_back(where + ": Feld " + f.name + " ist " + std::to_string(length) + " Zeichen lang (höchstens " +
                         std::to_string(f.maxLength) + ")");
  }
}

// State of one walk through one index. The file and the result are held by reference and must
// outlive the walk, and the members are filled by position in CheckIndexFile, so their order
// matters. After the walk, visited tells which pages the tree reaches.
struct TreeWalk {
  const RawFile& file;
  int keyLength;
  IndexCheck& out;
  std::set<std::int32_t> visited;
  int leafDepth = 0;                 // depth of the first leaf met, 0 before

  std::string Page(std::int32_t p) const { return file.name + ": Seite " + std::to_string(p); }

  // Walks page p at depth d; keys must lie strictly between low and high (when given).
  void Walk(std::int32_t p, int depth, const std::string* low, const std::string* high) {
    // Must come before Record(p), which would otherwise point outside the loaded bytes.
    if (p < 1 || p >= file.count) {
      out.problems.push_back(file.name + ": Verweis auf Seite " + std::to_string(p) + " außerhalb der Datei");
      return;
    }
    // Entering the page before descending is what makes the recursion end on a cyclic tree. It
    // also means that a page rejected further down counts as reached and is not listed again as
    // lost.
    if (!visited.insert(p).second) {
      out.problems.push_back(Page(p) + " wird mehrfach erreicht (Schleife oder geteilte Seite)");
      return;
    }
    if (file.freeRecords.count(p)) out.problems.push_back(Page(p) + " steht im Baum und in der Freiliste");
    // The walk stops at this page, so pages hanging only below it stay unvisited and turn up in
    // the list of lost pages as well.
    if (depth > MaxDepth) {
      out.problems.push_back(Page(p) + " liegt tiefer als " + std::to_string(MaxDepth) + " Ebenen");
      return;
    }
    const std::uint8_t* page = file.Record(p);
    // The count is a signed byte: a stored 200 becomes -56 and is caught by the lower limit.
    const int used = static_cast<std::int8_t>(page[PageUsedAt]);
    const bool isRoot = depth == 1;
    if (used < (isRoot ? 1 : PageOrder) || used > PageItems) {
      out.problems.push_back(Page(p) + " hat " + std::to_string(used) + " Einträge (erlaubt " +
                             std::to_string(isRoot ? 1 : PageOrder) + " bis " + std::to_string(PageItems) + ")");
      // Too few items for a page below the root is a broken rule but still readable, so a page
      // with 5 items is walked on. Outside 1 to 20 the item loop would find nothing or run past
      // the page.
      if (used < 1 || used > PageItems) return;
    }
    const std::size_t stride = static_cast<std::size_t>(PackedItemSize(keyLength));
    const std::int32_t leftChild = GetInt32(page + PageLeftChildAt);
    std::vector<std::string> keys;
    std::vector<std::int32_t> refs, children;
    for (int i = 1; i <= used; ++i) {
      // For key length 45 the stride is 54, so item 3 starts at 5 + 2 × 54 = 113.
      const std::uint8_t* item = page + PageItemsAt + static_cast<std::size_t>(i - 1) * stride;
      int len = item[ItemKeyAt];
      if (len > keyLength) {
        out.problems.push_back(Page(p) + ": Schlüssel " + std::to_string(i) + " ist " + std::to_string(len) +
                               " Zeichen lang (höchstens " + std::to_string(keyLength) + ")");
        // Cut to the key's own space, so that an overlong length byte does not pull in bytes of
        // the next item.
        len = keyLength;
      }
      keys.emplace_back(reinterpret_cast<const char*>(item + ItemKeyAt + 1), static_cast<std::size_t>(len));
      refs.push_back(GetInt32(item + ItemRefAt));
      children.push_back(GetInt32(item + ItemChildAt));
    }
    for (int i = 0; i < used; ++i) {
      // std::string compares its characters as unsigned bytes and puts a prefix first, which is
      // the order of the index. Equal keys fail too, so duplicates are reported, even between a
      // page and the pages above it.
      const bool belowLow = low && keys[static_cast<std::size_t>(i)] <= *low;
      const bool aboveHigh = high && keys[static_cast<std::size_t>(i)] >= *high;
      const bool unordered = i > 0 && keys[static_cast<std::size_t>(i)] <= keys[static_cast<std::size_t>(i - 1)];
      if (belowLow || aboveHigh || unordered)
        out.problems.push_back(Page(p) + ": Schlüssel " + std::to_string(i + 1) + " „" +
                               platform::Utf8FromCp437(keys[static_cast<std::size_t>(i)]) + "“ steht nicht in Sortierfolge");
    }
    const bool leaf = LeafPage(p, leftChild, children);
    if (leaf) {
      // The first leaf reached sets the depth that the others are measured against, so if that one
      // is the odd leaf, the messages name the others.
      if (leafDepth == 0) leafDepth = depth;
      else if (leafDepth != depth)
        out.problems.push_back(Page(p) + " ist ein Blatt auf Ebene " + std::to_string(depth) + ", andere auf Ebene " +
                               std::to_string(leafDepth));
      for (int i = 0; i < used; ++i) out.keys.emplace_back(keys[static_cast<std::size_t>(i)], refs[static_cast<std::size_t>(i)]);
      return;
    }
    // With keys D and M, the left child must stay below D, the child of D between D and M, and the
    // child of M above M up to the limit inherited from the parent. The limits point into this
    // call's keys, which must not change while the children are walked.
    Walk(leftChild, depth + 1, low, used > 0 ? &keys[0] : high);
    for (int i = 0; i < used; ++i) {
      // Each key is added after the pages below it in order and before its own child, which gives
      // ascending keys over the whole tree.
      out.keys.emplace_back(keys[static_cast<std::size_t>(i)], refs[static_cast<std::size_t>(i)]);
      const std::string* upper = i + 1 < used ? &keys[static_cast<std::size_t>(i + 1)] : high;
      Walk(children[static_cast<std::size_t>(i)], depth + 1, &keys[static_cast<std::size_t>(i)], upper);
    }
  }

  // A page is a leaf when all its children are 0; a mixed page is reported and walked as inner.
  bool LeafPage(std::int32_t p, std::int32_t leftChild, const std::vector<std::int32_t>& children) {
    // A page has one link more than it has items: with 10 items, 11 zeros make a leaf, none an
    // inner page, and 1 to 10 are reported as mixed.
    const std::size_t zeros = static_cast<std::size_t>(std::count(children.begin(), children.end(), 0)) + (leftChild == 0 ? 1 : 0);
    if (zeros != 0 && zeros != children.size() + 1) {
      out.problems.push_back(Page(p) + " mischt Blatt- und Knotenverweise");
      return true;
    }
    return zeros != 0;
  }
};

}  // namespace

IndexCheck CheckIndexFile(const std::string& name, int keyLength) {
  IndexCheck out;
  RawFile file;
  if (!LoadRecordFile(name, PageRecordSize(keyLength), file, out.problems)) return out;
  TreeWalk walk{file, keyLength, out, {}};
  // Root 0 is an empty index and is not walked; every page of the file must then be on the free
  // list.
  if (file.rootPage != 0) walk.Walk(file.rootPage, 1, nullptr, nullptr);
  ListCapped(out.problems, file.name + ": Seite ", " ist weder im Baum noch in der Freiliste", file.count,
             [&](std::int32_t p) { return !walk.visited.count(p) && !file.freeRecords.count(p); });
  return out;
}

std::vector<std::string> CheckCardFile(const std::string& base) {
  std::vector<std::string> problems;
  RawFile data;
  const bool dataOk = LoadRecordFile(base + ".DAT", AddressRecordSize, data, problems);
  // Both indexes are checked even when the data file could not be loaded, so one run shows the
  // damage of all three files.
  IndexCheck cards = CheckIndexFile(base + ".ADR", CardKeyLength);
  IndexCheck tags = CheckIndexFile(base + ".TAG", CardKeyLength);
  problems.insert(problems.end(), cards.problems.begin(), cards.problems.end());
  problems.insert(problems.end(), tags.problems.begin(), tags.problems.end());
  if (!dataOk) return problems;
  if (!cards.problems.empty()) {
    // Every card would look lost; the damage of the card index is what there is to repair.
    problems.push_back("Querverweise nicht geprüft, weil " + ShortName(base + ".ADR") + " beschädigt ist");
    return problems;
  }

  const std::string adr = ShortName(base + ".ADR"), tag = ShortName(base + ".TAG");
  // Filled from the card index and used twice below: to find records without a key and to go
  // through the cards for the tag comparison.
  std::map<std::int32_t, std::string> keyOfRecord;
  for (const auto& [key, ref] : cards.keys) {
    const std::string shown = Quoted(key);
    // Skips the entry, since there is no record to read; the number also stays out of keyOfRecord.
    if (ref < 1 || ref >= data.count) {
      problems.push_back(adr + ": " + shown + " verweist auf Satz " + std::to_string(ref) + " außerhalb der Datei");
      continue;
    }
    if (data.freeRecords.count(ref)) problems.push_back(adr + ": " + shown + " verweist auf den freien Satz " + std::to_string(ref));
    // emplace keeps the first key of a record, so a second one is reported here and the later
    // messages name the first.
    if (!keyOfRecord.emplace(ref, key).second)
      problems.push_back(adr + ": " + shown + " verweist auf Satz " + std::to_string(ref) + ", der schon einen Schlüssel hat");
    AddressRecord card;
    std::copy_n(data.Record(ref), AddressRecordSize, card.bytes.begin());
    if (card.MatchCode() != key)
      problems.push_back(adr + ": " + shown + " verweist auf Satz " + std::to_string(ref) +  " mit MatchCode " + Quoted(card.MatchCode()));
    CheckFieldLengths(card, data.name + ": Satz " + std::to_string(ref) + " (" + shown + ")", problems);
  }
  ListCapped(problems, data.name + ": Satz ", " ist weder im Index noch in der Freiliste", data.count,
             [&](std::int32_t n) { return !data.freeRecords.count(n) && !keyOfRecord.count(n); });
  // The problems of the tag index are already in the list; comparing against an incomplete set of
  // tags would only add false ones.
  if (!tags.problems.empty()) return problems;

  // The card index had no problems at this point, so its keys are strictly ascending and none is
  // lost in the map.
  std::map<std::string, std::int32_t> cardOfKey(cards.keys.begin(), cards.keys.end());
  std::set<std::int32_t> tagged;
  for (const auto& [key, ref] : tags.keys) {
    const std::string shown = Quoted(key);
    const auto card = cardOfKey.find(key);
    if (card == cardOfKey.end()) problems.push_back(tag + ": " + shown + " fehlt in " + adr);
    else if (card->second != ref)
      problems.push_back(tag + ": " + shown + " verweist auf Satz " + std::to_string(ref) + ", " + adr + " auf Satz " +
                         std::to_string(card->second));
    // Takes the number from the tag index even if it was just reported. If a tag points at 7 and
    // the card index at 5, a card 5 marked "*" also gets a message below.
    tagged.insert(ref);
  }
  for (const auto& [ref, key] : keyOfRecord) {
    AddressRecord card;
    std::copy_n(data.Record(ref), AddressRecordSize, card.bytes.begin());
    const bool marked = card.Get(AddressField::Markierung) == "*";
    // Catches both directions: a "*" without a tag and a tag without a "*".
    if (marked != (tagged.count(ref) > 0))
      problems.push_back(data.name + ": Markierung von " + Quoted(key) + " passt nicht zu " + tag);
  }
  return problems;
}

}  // namespace letters::kartei
