#include "platform/folderdisk.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace kv6 {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool allowedNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return true;
  static constexpr std::string_view extra = "_-$#&@!%(){}'~^`";
  return extra.find(c) != std::string_view::npos;
}

int errorOf(const std::error_code& ec) {
  switch (ec.value()) {
    case ENOENT: case ENOTDIR: return err::fileNotFound;
    case EACCES: case EPERM: case EROFS: return err::permissionDenied;
    case ENOSPC: case EDQUOT: return err::diskFull;
    case EMFILE: case ENFILE: return err::tooManyFiles;
    case ENAMETOOLONG: case EINVAL: return err::badFileName;
    case ENXIO: case ENODEV: return err::diskNotReady;
    default: return err::deviceIO;
  }
}

int errnoError() { return errorOf(std::error_code(errno, std::generic_category())); }

}  // namespace

std::string FileName::text() const {
  std::string out;
  if (drive) {
    out.push_back(drive);
    out.push_back(':');
  }
  out += name;
  if (!ext.empty()) out += "." + ext;
  return out;
}

std::optional<FileName> parseFileName(std::string_view text) {
  FileName f;
  if (text.size() >= 2 && text[1] == ':') {
    unsigned char d = static_cast<unsigned char>(text[0]);
    if (!std::isalpha(d)) return std::nullopt;
    f.drive = static_cast<char>(std::toupper(d));
    text.remove_prefix(2);
  }
  auto dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  for (char c : base)
    if (!allowedNameChar(c)) return std::nullopt;
  for (char c : ext)
    if (!allowedNameChar(c)) return std::nullopt;
  f.name = upper(base);
  f.ext = upper(ext);
  return f;
}

FolderDisk::FolderDisk(fs::path root) : root_(std::move(root)) {}

void FolderDisk::failAt(DiskOp op, int nth, int error, bool persistent) {
  faults_.push_back(Fault{op, counts_[static_cast<int>(op)] + nth, error, persistent});
}

int FolderDisk::step(DiskOp op) {
  int n = ++counts_[static_cast<int>(op)];
  for (const Fault& f : faults_)
    if (f.op == op && (n == f.at || (f.persistent && n > f.at))) return f.error;
  return 0;
}

fs::path FolderDisk::driveFolder(char drive, bool create) {
  if (drive == 0 || drive == currentDrive()) return root_;
  fs::path dir = root_ / std::string(1, drive);
  std::error_code ec;
  // An existing folder of either case serves as the drive.
  fs::path lower = root_ / std::string(1, static_cast<char>(std::tolower(drive)));
  if (!fs::is_directory(dir, ec) && fs::is_directory(lower, ec)) return lower;
  if (create) fs::create_directories(dir, ec);
  return dir;
}

std::optional<fs::path> FolderDisk::hostPath(std::string_view path, bool forWriting) {
  auto name = parseFileName(path);
  if (!name) return std::nullopt;
  fs::path dir = driveFolder(name->drive, forWriting);
  std::string wanted = name->name + (name->ext.empty() ? "" : "." + name->ext);
  std::error_code ec;
  if (fs::is_directory(dir, ec)) {
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (upper(entry.path().filename().string()) == wanted) return entry.path();
    }
  }
  return dir / wanted;
}

int FolderDisk::readFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  auto host = hostPath(path, false);
  if (!host) return err::badFileName;
  if (int e = step(DiskOp::Read)) return e;
  std::ifstream in(*host, std::ios::binary);
  if (!in) return fs::exists(*host) ? err::permissionDenied : err::fileNotFound;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return err::deviceIO;
  return err::ok;
}

int FolderDisk::writeFile(std::string_view path, std::string_view bytes) {
  auto host = hostPath(path, true);
  if (!host) return err::badFileName;
  if (int e = step(DiskOp::Write)) return e;
  errno = 0;
  std::ofstream out(*host, std::ios::binary | std::ios::trunc);
  if (!out) return errno ? errnoError() : err::permissionDenied;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return errno ? errnoError() : err::diskFull;
  return err::ok;
}

int FolderDisk::appendFile(std::string_view path, std::string_view bytes) {
  auto host = hostPath(path, true);
  if (!host) return err::badFileName;
  if (int e = step(DiskOp::Append)) return e;
  errno = 0;
  std::ofstream out(*host, std::ios::binary | std::ios::app);
  if (!out) return errno ? errnoError() : err::permissionDenied;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return errno ? errnoError() : err::diskFull;
  return err::ok;
}

int FolderDisk::exists(std::string_view path) {
  auto host = hostPath(path, false);
  if (!host) return err::badFileName;
  if (int e = step(DiskOp::Exists)) return e;
  std::error_code ec;
  return fs::is_regular_file(*host, ec) ? err::ok : err::fileNotFound;
}

int FolderDisk::list(char drive, std::string_view ext, std::vector<std::string>& names) {
  names.clear();
  if (drive != 0 && !std::isalpha(static_cast<unsigned char>(drive))) return err::badFileName;
  if (int e = step(DiskOp::List)) return e;
  fs::path dir = driveFolder(drive ? static_cast<char>(std::toupper(drive)) : 0, false);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return err::ok;
  std::string wantedExt = upper(ext);
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string file = upper(entry.path().filename().string());
    auto parsed = parseFileName(file);
    if (!parsed || parsed->ext != wantedExt) continue;
    names.push_back(parsed->name + "." + parsed->ext);
  }
  return err::ok;
}

int FolderDisk::rename(std::string_view from, std::string_view to) {
  auto src = hostPath(from, false);
  auto dst = hostPath(to, true);
  if (!src || !dst) return err::badFileName;
  if (int e = step(DiskOp::Rename)) return e;
  std::error_code ec;
  if (!fs::is_regular_file(*src, ec)) return err::fileNotFound;
  fs::rename(*src, *dst, ec);
  return ec ? errorOf(ec) : err::ok;
}

int FolderDisk::remove(std::string_view path) {
  auto host = hostPath(path, false);
  if (!host) return err::badFileName;
  if (int e = step(DiskOp::Remove)) return e;
  std::error_code ec;
  if (!fs::is_regular_file(*host, ec)) return err::fileNotFound;
  fs::remove(*host, ec);
  return ec ? errorOf(ec) : err::ok;
}

int FolderDisk::replaceFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  struct Slot {
    fs::path target, temp, backup;
    bool hadOld = false, moved = false;
  };
  std::vector<Slot> slots;
  std::error_code ec;
  auto cleanup = [&]() {
    for (auto& s : slots) {
      if (s.moved) {
        // Put the old file back (or take away the new one if there was none).
        if (s.hadOld) fs::rename(s.backup, s.target, ec);
        else fs::remove(s.target, ec);
      } else if (s.hadOld) {
        fs::remove(s.backup, ec);
      }
      fs::remove(s.temp, ec);
    }
  };
  int n = 0;
  for (const auto& [path, bytes] : files) {
    auto host = hostPath(path, true);
    if (!host) {
      cleanup();
      return err::badFileName;
    }
    Slot s;
    s.target = *host;
    s.temp = host->parent_path() / ("~KV6TMP" + std::to_string(n) + ".$$$");
    s.backup = host->parent_path() / ("~KV6BAK" + std::to_string(n) + ".$$$");
    ++n;
    slots.push_back(s);
    int e = step(DiskOp::Write);
    if (!e) {
      errno = 0;
      std::ofstream out(s.temp, std::ios::binary | std::ios::trunc);
      if (!out) e = errno ? errnoError() : err::permissionDenied;
      else {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) e = errno ? errnoError() : err::diskFull;
      }
    }
    if (e) {
      cleanup();
      return e;
    }
  }
  // Keep a hard link to each old file so that a failed move can be undone.
  for (auto& s : slots) {
    if (fs::is_regular_file(s.target, ec)) {
      fs::remove(s.backup, ec);
      fs::create_hard_link(s.target, s.backup, ec);
      if (ec) fs::copy_file(s.target, s.backup, fs::copy_options::overwrite_existing, ec);
      if (ec) {
        int e = errorOf(ec);
        cleanup();
        return e;
      }
      s.hadOld = true;
    }
  }
  for (auto& s : slots) {
    int e = step(DiskOp::Rename);
    if (!e) {
      fs::rename(s.temp, s.target, ec);
      if (ec) e = errorOf(ec);
    }
    if (e) {
      cleanup();
      return e;
    }
    s.moved = true;
  }
  for (auto& s : slots)
    if (s.hadOld) fs::remove(s.backup, ec);
  return err::ok;
}

}  // namespace kv6
