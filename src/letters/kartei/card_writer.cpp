// Creating a card file: the three files of a base name, written from cards in their order.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "letters/card_file.hpp"
#include "letters/engine_fail.hpp"
#include "letters/index_file.hpp"
#include "letters/kartei/kartei.hpp"
#include "letters/record_file.hpp"

namespace letters::kartei {

namespace {

// Creates the data file and its two indexes as empty files, opens them through the engine and adds
// each card as a record plus its key. Nothing is written if one of the three already exists.
// ImportGuard is set up before the first file is made and deletes the new files on every exit
// before done is set, engine failures included. The order of the names here must match the sizes
// and the indexes used in WriteCardFile.
const char* const Extensions[] = {".DAT", ".ADR", ".TAG"};

// Removes the files of an import that did not finish, also when the engine fails midway.
struct ImportGuard {
  std::vector<std::string> created;
  EngineFailHandler previous = GetEngineFailHandler();
  bool done = false;

  ImportGuard() {
    SetEngineFailHandler([this](std::uint16_t status) {
      // The files go first, because a handler called after this may end the process. The lambda
      // holds the guard's address, so the destructor has to put the previous handler back.
      RemoveFiles();
      if (previous) previous(status);
      StderrEngineFail(status);
    });
  }
  ~ImportGuard() {
    if (!done) RemoveFiles();
    SetEngineFailHandler(previous);
  }
  void RemoveFiles() {
    for (const std::string& name : created) ::unlink(name.c_str());
    // Makes a second call harmless, for instance from the destructor after the handler has run.
    created.clear();
  }
};

}  // namespace

bool AnyFileOf(const std::string& base, std::string& existing) {
  for (const char* ext : Extensions) {
    const std::string name = base + ext;
    // Looks for the name in any case, so an existing "kartei.dat" also blocks a new "KARTEI.DAT".
    const std::string found = FindFileIgnoringCase(name);
    if (::access(found.c_str(), F_OK) == 0) {
      existing = found;
      return true;
    }
  }
  return false;
}

bool WriteCardFile(const std::string& base, const std::vector<ImportCard>& cards, std::string& message) {
  std::string existing;
  if (AnyFileOf(base, existing)) {
    message = "die Kartei " + base + " gibt es schon (" + existing + "); nichts geschrieben";
    return false;
  }
  // Declared before the file objects, so on an early return they are destroyed first and the guard
  // removes the files afterwards.
  ImportGuard guard;
  const int sizes[] = {AddressRecordSize, PageRecordSize(CardKeyLength), PageRecordSize(CardKeyLength)};
  for (int i = 0; i < 3; ++i) {
    const std::string name = base + Extensions[i];
    if (!RecordFileCreate(name, sizes[i])) {
      message = name + " kann nicht angelegt werden: " + std::strerror(errno);
      return false;
    }
    // Entered only after creation succeeded, so the guard never deletes a file that this call did
    // not make.
    guard.created.push_back(name);
  }
  RecordFile data;
  IndexFile index, tags;
  RecordFileOpen(data, base + Extensions[0], AddressRecordSize);
  // Each open runs only if the one before succeeded, which leaves EngineStatus at the first
  // failure for the message.
  if (Engine().EngineOk) IndexFileOpen(index, base + Extensions[1], CardKeyLength);
  if (Engine().EngineOk) IndexFileOpen(tags, base + Extensions[2], CardKeyLength);
  if (!Engine().EngineOk) {
    message = "die neuen Dateien von " + base + " können nicht geöffnet werden: " + std::strerror(Engine().EngineStatus);
    return false;
  }
  for (const ImportCard& card : cards) {
    std::int32_t ref = RecordAllocate(data);
    RecordWrite(data, ref, card.record.bytes.data());
    std::string key = card.record.MatchCode();
    // Cuts the key to the key length in place, so the tag index below gets the same key and the
    // same record number.
    IndexInsert(index, ref, key);
    if (card.marked) IndexInsert(tags, ref, key);
  }
  IndexFileClose(index);
  RecordFileClose(data);
  IndexFileClose(tags);
  // Set only after closing, since that still writes back index pages and headers; an engine
  // failure there must remove the files too.
  guard.done = true;
  return true;
}

}  // namespace letters::kartei
