// A disk for the tests that forgets, at a chosen moment, everything that had not been made
// durable: the updater runs on the real folder through it, while it keeps for every file
// and folder what a power cut would leave. File data counts once that file was synced;
// a name created, removed or renamed counts once its folder (both folders for a move) was
// synced after it. Materialize then writes what survived into a fresh folder, with each
// rename still in flight kept or lost as the caller chooses.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FsBackend.h"

namespace emtest {

// Raised by the operation the power cut falls on, and by every operation after it.
class PowerCut : public std::runtime_error {
 public:
  PowerCut() : std::runtime_error("power cut") {}
};

class PowerCutDisk final : public plat::FsBackend {
 public:
  // Everything under root counts as durable from the start.
  explicit PowerCutDisk(std::string root);

  // The power fails right after the n-th change under root (0: never).
  void CutAfter(int n) {
    const auto held = Hold();
    cutAfter_ = n;
  }
  bool IsCut() const {
    const auto held = Hold();
    return cut_;
  }
  // Changes under root so far: opens that create or truncate, writes, syncs, folder changes.
  int Changes() const {
    const auto held = Hold();
    return changes_;
  }
  // Renames and exchanges not yet durable.
  int RenamesInFlight() const;
  // Writes the surviving tree into `dest` (which must not exist): the durable state plus
  // the renames in flight whose bit (in order, bit 0 the oldest) is set in keep. torn: a file
  // whose last writes were not synced keeps its new length, what was written since its last
  // sync reading as zeros, as some file systems leave it.
  void Materialize(const std::string& dest, std::uint64_t keep, bool torn = false) const;

  std::unique_ptr<plat::FsFile> Open(const std::string& path, plat::OpenMode mode) override;
  plat::FileInfo Status(const std::string& path) override;
  std::vector<plat::DirEntry> List(const std::string& dir) override;
  bool MakeDir(const std::string& path) override;
  void Unlink(const std::string& path) override;
  void RemoveDir(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to, plat::RenameMode mode) override;
  void SyncDir(const std::string& path) override;

  // For the files it hands out.
  struct Node {
    bool dir = false;
    std::string current;                 // file data as written
    std::string durable;                 // file data as of the last sync
    std::map<std::string, int> entries;  // a folder's durable names
  };
  Node& NodeAt(int id) { return nodes_[static_cast<std::size_t>(id)]; }
  void Alive() const;
  void Changed();
  // Download threads share the disk: every call holds this.
  std::unique_lock<std::recursive_mutex> Hold() const {
    return std::unique_lock<std::recursive_mutex>(mutex_);
  }

 private:
  struct Op {
    enum Kind { Link, Unlink, Move, Exchange } kind;
    int dirA, nodeA;
    std::string nameA;
    int dirB = -1, nodeB = -1;
    std::string nameB;
    bool syncedA = false, syncedB = false;
  };

  static Op OneFolder(Op::Kind kind, int dir, int node, std::string name);
  bool Inside(const std::string& path) const;
  int IdOf(const std::string& path) const;  // -1 when nothing is there
  int NewNode(const std::string& path, bool dir);
  void Snapshot(const std::string& path, int id);
  static void Apply(std::vector<Node>& nodes, const Op& op);
  static void Write(const std::string& path, int id, const std::vector<Node>& nodes, bool torn);

  mutable std::recursive_mutex mutex_;
  std::string root_;
  int rootId_ = 0;
  std::vector<Node> nodes_;
  std::unordered_map<std::uint64_t, int> byInode_;
  std::vector<Op> pending_;
  int changes_ = 0;
  int cutAfter_ = 0;
  bool cut_ = false;
};

// Every combination of kept and lost renames to try for `inFlight` renames: all of them
// while that is at most 2^10, else none kept, all kept and each one kept alone.
std::vector<std::uint64_t> RenameChoices(int inFlight);

}  // namespace emtest
