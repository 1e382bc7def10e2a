/*
 * Classifies the file system behind an open descriptor. FileSystemTypeOf asks fstatfs for the type
 * number and looks it up in a fixed table to get a kind and a name. KeepsEarlierCopies then
 * decides from the kind alone, without another system call.
 */
#include "platform/file_system_type.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace tessaro {
namespace {

struct KnownType {
  unsigned long magic;
  std::string_view name;
  FileSystemKind kind;
};

// Types the kernel headers do not all name.
constexpr unsigned long kZfsMagic = 0x2FC12FC1ul;
// The top bit is set, so a signed 32-bit f_type holding this value widens to 0xFFFFFFFFCA451A4E;
// without the mask in FileSystemTypeOf it would not match the table.
constexpr unsigned long kBcachefsMagic = 0xCA451A4Eul;

constexpr KnownType kKnownTypes[] = {
    {BTRFS_SUPER_MAGIC, "btrfs", FileSystemKind::CopyOnWrite},
    {kZfsMagic, "zfs", FileSystemKind::CopyOnWrite},
    {kBcachefsMagic, "bcachefs", FileSystemKind::CopyOnWrite},
    {F2FS_SUPER_MAGIC, "f2fs", FileSystemKind::LogStructured},
    {NILFS_SUPER_MAGIC, "nilfs2", FileSystemKind::LogStructured},
    {NFS_SUPER_MAGIC, "nfs", FileSystemKind::Network},
    {SMB_SUPER_MAGIC, "smbfs", FileSystemKind::Network},
    {CIFS_SUPER_MAGIC, "cifs", FileSystemKind::Network},
    {SMB2_SUPER_MAGIC, "smb3", FileSystemKind::Network},
    {CODA_SUPER_MAGIC, "coda", FileSystemKind::Network},
    {AFS_SUPER_MAGIC, "afs", FileSystemKind::Network},
    {AFS_FS_MAGIC, "afs", FileSystemKind::Network},
    {CEPH_SUPER_MAGIC, "ceph", FileSystemKind::Network},
    {V9FS_MAGIC, "9p", FileSystemKind::Network},
    {FUSE_SUPER_MAGIC, "fuse", FileSystemKind::Fuse},
    {TMPFS_MAGIC, "tmpfs", FileSystemKind::InMemory},
    {RAMFS_MAGIC, "ramfs", FileSystemKind::InMemory},
    {ISOFS_SUPER_MAGIC, "iso9660", FileSystemKind::ReadOnly},
    {SQUASHFS_MAGIC, "squashfs", FileSystemKind::ReadOnly},
    {PROC_SUPER_MAGIC, "proc", FileSystemKind::ReadOnly},
    {SYSFS_MAGIC, "sysfs", FileSystemKind::ReadOnly},
};

}  // namespace

bool FileSystemTypeOf(int fd, FileSystemType* type) {
  struct statfs fs {};
  // On failure the caller's *type is left as it was.
  if (fstatfs(fd, &fs) != 0) return false;
  *type = FileSystemType{};
  type->blockSize = fs.f_bsize > 0 ? static_cast<uint64_t>(fs.f_bsize) : 0;
  // f_type is signed on some ABIs; the magic numbers are 32-bit patterns.
  const unsigned long magic = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
  // A number that is not in the table keeps the defaults, LocalDevice and an empty name, and the
  // call still succeeds.
  for (const KnownType& known : kKnownTypes) {
    if (known.magic != magic) continue;
    type->kind = known.kind;
    type->name = known.name;
    break;
  }
  return true;
}

bool KeepsEarlierCopies(FileSystemKind kind) {
  return kind == FileSystemKind::CopyOnWrite || kind == FileSystemKind::LogStructured ||
         kind == FileSystemKind::Network;
}

}  // namespace tessaro
