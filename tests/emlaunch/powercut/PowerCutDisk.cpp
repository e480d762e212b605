/*
 * Runs the updater's file operations on the real file system and mirrors changes under the root in
 * a model of what is durable. Nodes hold file data in two versions, and folder entries hold only
 * durable names; a folder change waits in pending_ until SyncDir moves it there. A changing call
 * takes the lock, checks Alive, does its work, updates the model and calls Changed last, so the
 * change the cut falls on is already recorded when PowerCut is thrown. Materialize then builds its
 * tree from a copy of the nodes.
 */
#include "tests/emlaunch/powercut/PowerCutDisk.h"

#include <filesystem>
#include <fstream>

namespace emtest {
namespace {

namespace fs = std::filesystem;

plat::FsBackend& Real() { return plat::PosixFs(); }

std::string ParentOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Keeps the model's copy of a file's data in step with what is written through it.
class CutFile final : public plat::FsFile {
 public:
  // A node of -1 marks a file outside the root: it still fails after the cut, but its data is not
  // modelled and its changes are not counted.
  CutFile(std::unique_ptr<plat::FsFile> real, PowerCutDisk& disk, int node)
      : real_(std::move(real)), disk_(disk), node_(node) {}

  std::size_t Read(void* data, std::size_t size) override {
    const auto held = disk_.Hold();
    disk_.Alive();
    const std::size_t n = real_->Read(data, size);
    pos_ += static_cast<std::int64_t>(n);
    return n;
  }
  std::size_t Write(const void* data, std::size_t size) override {
    const auto held = disk_.Hold();
    disk_.Alive();
    const std::size_t n = real_->Write(data, size);
    // The write reaches current only, at the position this handle tracks itself. A gap after a
    // seek past the end becomes zeros: with 4 bytes held, writing 2 at offset 6 first resizes to
    // 8, leaving bytes 4 and 5 zero.
    if (node_ >= 0) {
      std::string& cur = disk_.NodeAt(node_).current;
      const auto at = static_cast<std::size_t>(pos_);
      if (cur.size() < at + n) cur.resize(at + n);
      cur.replace(at, n, static_cast<const char*>(data), n);
    }
    pos_ += static_cast<std::int64_t>(n);
    if (node_ >= 0) disk_.Changed();
    return n;
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    const auto held = disk_.Hold();
    disk_.Alive();
    pos_ = real_->Seek(offset, whence);
    return pos_;
  }
  std::int64_t Size() const override {
    const auto held = disk_.Hold();
    disk_.Alive();
    return real_->Size();
  }
  void Sync() override {
    const auto held = disk_.Hold();
    disk_.Alive();
    // The model decides what is durable; the real disk needs no flush for that.
    if (node_ < 0) return real_->Sync();
    auto& node = disk_.NodeAt(node_);
    node.durable = node.current;
    disk_.Changed();
  }
  // With no Alive check here, a handle can still be closed after the power is gone.
  void Close() override {
    const auto held = disk_.Hold();
    real_->Close();
  }

 private:
  std::unique_ptr<plat::FsFile> real_;
  PowerCutDisk& disk_;
  int node_;
  std::int64_t pos_ = 0;
};

}  // namespace

PowerCutDisk::PowerCutDisk(std::string root) : root_(std::move(root)) {
  rootId_ = NewNode(root_, true);
  Snapshot(root_, rootId_);
}

void PowerCutDisk::Snapshot(const std::string& path, int id) {
  for (const auto& e : Real().List(path)) {
    const std::string child = path + "/" + e.name;
    if (e.kind == plat::FileKind::Directory) {
      const int c = NewNode(child, true);
      // The parent is looked up after NewNode, because its push_back may move nodes_ and leave an
      // earlier reference dangling.
      NodeAt(id).entries[e.name] = c;
      Snapshot(child, c);
    } else if (e.kind == plat::FileKind::File) {
      const int c = NewNode(child, false);
      std::ifstream in(child, std::ios::binary);
      NodeAt(c).current.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      NodeAt(c).durable = NodeAt(c).current;
      NodeAt(id).entries[e.name] = c;
    } else {
      throw std::logic_error("the power-cut disk holds files and folders only: " + child);
    }
  }
}

// The path must already exist, since its inode is read from the real disk. Nodes stay after a file
// is deleted, because pending operations refer to them by index; if the inode number is reused,
// the map entry is overwritten with the newest node.
int PowerCutDisk::NewNode(const std::string& path, bool dir) {
  nodes_.push_back(Node{dir, {}, {}, {}});
  const int id = static_cast<int>(nodes_.size()) - 1;
  byInode_[Real().Status(path).inode] = id;
  return id;
}

PowerCutDisk::Op PowerCutDisk::OneFolder(Op::Kind kind, int dir, int node, std::string name) {
  Op op{kind, dir, node, std::move(name), -1, -1, {}, false, false};
  return op;
}

// The root itself does not count as inside, so SyncDir tests for it separately. The slash check
// keeps siblings out: with root /x/t, /x/t/a is inside and /x/tmp is not.
bool PowerCutDisk::Inside(const std::string& path) const {
  return path.size() > root_.size() && path.compare(0, root_.size(), root_) == 0 && path[root_.size()] == '/';
}

int PowerCutDisk::IdOf(const std::string& path) const {
  const plat::FileInfo info = Real().Status(path);
  if (info.kind == plat::FileKind::None) return -1;
  const auto it = byInode_.find(info.inode);
  if (it == byInode_.end()) throw std::logic_error("changed behind the power-cut disk: " + path);
  return it->second;
}

void PowerCutDisk::Alive() const {
  if (cut_) throw PowerCut();
}

void PowerCutDisk::Changed() {
  // The count is raised before the comparison, so a cutAfter_ of 0 does not match. With 2, the
  // first change returns and the second throws.
  if (++changes_ == cutAfter_) {
    cut_ = true;
    throw PowerCut();
  }
}

int PowerCutDisk::RenamesInFlight() const {
  const auto held = Hold();
  int n = 0;
  for (const Op& op : pending_) n += op.kind == Op::Move || op.kind == Op::Exchange;
  return n;
}

std::unique_ptr<plat::FsFile> PowerCutDisk::Open(const std::string& path, plat::OpenMode mode) {
  const auto held = Hold();
  Alive();
  if (!Inside(path)) return std::make_unique<CutFile>(Real().Open(path, mode), *this, -1);
  // A sync through a handle opened for reading flushes the file all the same.
  if (mode == plat::OpenMode::Read)
    return std::make_unique<CutFile>(Real().Open(path, mode), *this, IdOf(path));
  // Must be read before the real open, which may create the file and so hide that its name is new.
  const int before = IdOf(path);
  auto real = Real().Open(path, mode);
  int id = before;
  if (before < 0 || mode == plat::OpenMode::CreateNew) {
    id = NewNode(path, false);
    pending_.push_back(OneFolder(Op::Link, IdOf(ParentOf(path)), id, NameOf(path)));
  } else if (mode == plat::OpenMode::CreateTruncate) {
    // The durable copy stays, so a cut before the next sync brings the old content back; a torn
    // tree clips it to the new length.
    NodeAt(id).current.clear();
  }
  auto file = std::make_unique<CutFile>(std::move(real), *this, id);
  Changed();
  return file;
}

plat::FileInfo PowerCutDisk::Status(const std::string& path) {
  const auto held = Hold();
  Alive();
  return Real().Status(path);
}

std::vector<plat::DirEntry> PowerCutDisk::List(const std::string& dir) {
  const auto held = Hold();
  Alive();
  return Real().List(dir);
}

bool PowerCutDisk::MakeDir(const std::string& path) {
  const auto held = Hold();
  Alive();
  if (!Real().MakeDir(path)) return false;
  if (!Inside(path)) return true;
  const int id = NewNode(path, true);
  pending_.push_back(OneFolder(Op::Link, IdOf(ParentOf(path)), id, NameOf(path)));
  Changed();
  return true;
}

void PowerCutDisk::Unlink(const std::string& path) {
  const auto held = Hold();
  Alive();
  if (!Inside(path)) return Real().Unlink(path);
  // Both ids are taken before the real removal, after which the path has no inode to look up.
  const int id = IdOf(path), dir = IdOf(ParentOf(path));
  Real().Unlink(path);
  pending_.push_back(OneFolder(Op::Unlink, dir, id, NameOf(path)));
  Changed();
}

void PowerCutDisk::RemoveDir(const std::string& path) {
  const auto held = Hold();
  Alive();
  if (!Inside(path)) return Real().RemoveDir(path);
  const int id = IdOf(path), dir = IdOf(ParentOf(path));
  Real().RemoveDir(path);
  pending_.push_back(OneFolder(Op::Unlink, dir, id, NameOf(path)));
  Changed();
}

void PowerCutDisk::Rename(const std::string& from, const std::string& to, plat::RenameMode mode) {
  const auto held = Hold();
  Alive();
  if (!Inside(from) || !Inside(to)) return Real().Rename(from, to, mode);
  // Looked up while the old names still stand. b is -1 when nothing is at the target, which a move
  // allows because Apply reads nodeB only for an exchange.
  const int a = IdOf(from), b = IdOf(to);
  const int dirA = IdOf(ParentOf(from)), dirB = IdOf(ParentOf(to));
  Real().Rename(from, to, mode);
  Op op{mode == plat::RenameMode::Exchange ? Op::Exchange : Op::Move,
        dirA,
        a,
        NameOf(from),
        dirB,
        b,
        NameOf(to),
        false,
        false};
  pending_.push_back(op);
  Changed();
}

void PowerCutDisk::SyncDir(const std::string& path) {
  const auto held = Hold();
  Alive();
  if (path != root_ && !Inside(path)) return Real().SyncDir(path);
  const int dir = IdOf(path);
  std::vector<Op> still;
  // Operations are taken in the order they were made, and one with two folders waits for both. For
  // old.txt moved from the root into sub, syncing sub sets syncedB and leaves it pending; syncing
  // the root then sets syncedA and applies it. Within one folder dirA equals dirB, so a single
  // sync is enough.
  for (Op& op : pending_) {
    if (op.dirA == dir) op.syncedA = true;
    if (op.dirB == dir) op.syncedB = true;
    const bool durable = op.syncedA && (op.dirB < 0 || op.syncedB);
    if (durable) {
      Apply(nodes_, op);
    } else {
      still.push_back(op);
    }
  }
  pending_ = std::move(still);
  Changed();
}

void PowerCutDisk::Apply(std::vector<Node>& nodes, const Op& op) {
  auto& a = nodes[static_cast<std::size_t>(op.dirA)].entries;
  // Removes a name only while it still belongs to the expected node, since a later operation can
  // become durable first. If x was moved out, and a new x was created and synced before the move's
  // other folder, applying the move must leave the new x.
  const auto drop = [](std::map<std::string, int>& entries, const std::string& name, int node) {
    const auto it = entries.find(name);
    if (it != entries.end() && it->second == node) entries.erase(it);
  };
  switch (op.kind) {
    case Op::Link:
      a[op.nameA] = op.nodeA;
      break;
    case Op::Unlink:
      drop(a, op.nameA, op.nodeA);
      break;
    case Op::Move:
      drop(a, op.nameA, op.nodeA);
      nodes[static_cast<std::size_t>(op.dirB)].entries[op.nameB] = op.nodeA;
      break;
    case Op::Exchange:
      a[op.nameA] = op.nodeB;
      nodes[static_cast<std::size_t>(op.dirB)].entries[op.nameB] = op.nodeA;
      break;
  }
}

void PowerCutDisk::Materialize(const std::string& dest, std::uint64_t keep, bool torn) const {
  const auto held = Hold();
  std::vector<Node> nodes = nodes_;
  int bit = 0;
  // Links and unlinks still pending count as lost. Bits number moves and exchanges alone, matching
  // RenamesInFlight: with two in flight, keep 2 applies only the newer one.
  for (const Op& op : pending_) {
    if (op.kind != Op::Move && op.kind != Op::Exchange) continue;
    if (bit < 64 && ((keep >> bit) & 1)) Apply(nodes, op);
    ++bit;
  }
  fs::create_directory(dest);
  Write(dest, rootId_, nodes, torn);
}

void PowerCutDisk::Write(const std::string& path, int id, const std::vector<Node>& nodes, bool torn) {
  for (const auto& [name, child] : nodes[static_cast<std::size_t>(id)].entries) {
    const Node& n = nodes[static_cast<std::size_t>(child)];
    const std::string at = path + "/" + name;
    if (n.dir) {
      fs::create_directory(at);
      Write(at, child, nodes, torn);
    } else if (torn && n.current != n.durable) {
      // What was synced stays; what was written after it reads as zeros.
      const std::string kept = n.durable.substr(0, std::min(n.durable.size(), n.current.size()));
      // Durable "data" with current "data++" comes out as data and two zero bytes. If current is
      // shorter, the synced part is clipped to its length.
      std::ofstream(at, std::ios::binary) << kept << std::string(n.current.size() - kept.size(), '\0');
    } else {
      std::ofstream(at, std::ios::binary) << n.durable;
    }
  }
}

std::vector<std::uint64_t> RenameChoices(int inFlight) {
  std::vector<std::uint64_t> out;
  if (inFlight <= 10) {
    for (std::uint64_t m = 0; m < (std::uint64_t{1} << inFlight); ++m) out.push_back(m);
    return out;
  }
  // Twelve renames would need 4096 trees; this gives 14 masks: 0, 4095, then 1, 2, 4 and so on up
  // to 2048.
  out.push_back(0);
  out.push_back((std::uint64_t{1} << inFlight) - 1);
  for (int i = 0; i < inFlight; ++i) out.push_back(std::uint64_t{1} << i);
  return out;
}

}  // namespace emtest
