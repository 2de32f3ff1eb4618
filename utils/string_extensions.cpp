/*
 * Computes the relative path from a reference directory to a target. Both texts have their slash
 * pairs collapsed and are split into a root and cleaned segments. Different roots give back the
 * whole target; otherwise the shared leading segments are dropped and the way up and down is
 * written out. Percent escapes are decoded last, so an encoded slash does not split a segment.
 */
#include "utils/string_extensions.h"

#include <vector>

namespace Vt::Essentials::ExtensionMethods {
namespace {

// Also shortens "://" to ":/", the form that split() looks for.
std::string collapseSlashPairs(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      out += '/';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct SplitUri {
  std::string root;  // scheme and authority, or "" for a rooted file path
  std::vector<std::string> segments;
  bool trailingSlash = false;
};

SplitUri split(const std::string& text) {
  SplitUri u;
  std::string path = text;
  const size_t scheme = text.find(":/");
  // A colon at index 1, as in "C:/", is taken as a drive letter, which stays in the path as its
  // first segment.
  if (scheme != std::string::npos && scheme > 1) {
    // scheme:/authority/path (the slash pairs were collapsed before)
    const size_t authorityEnd = text.find('/', scheme + 2);
    u.root = text.substr(0, authorityEnd == std::string::npos ? text.size() : authorityEnd);
    path = authorityEnd == std::string::npos ? "/" : text.substr(authorityEnd);
  }
  u.trailingSlash = !path.empty() && path.back() == '/';
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string seg = path.substr(start, end - start);
    if (seg == "..") {
      // A ".." with nothing left to remove is dropped, so the path cannot climb above its root.
      if (!u.segments.empty()) u.segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      u.segments.push_back(seg);
    }
    start = end + 1;
  }
  return u;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // "%20" gives 2 * 16 + 0 = 32, a space; an incomplete or non-hex escape is copied unchanged.
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string getRelativePath(std::string_view absoluteUri1, std::string_view absoluteReferenceDirectory) {
  std::string dir(absoluteReferenceDirectory);
  if (dir.empty() || dir.back() != '/') dir += '/';
  const std::string target = collapseSlashPairs(absoluteUri1);
  dir = collapseSlashPairs(dir);
  const SplitUri t = split(target);
  const SplitUri d = split(dir);
  if (t.root != d.root) return percentDecode(target);
  // Target "/a/b/c.txt" and directory "/a/d" share one segment, so the result is "../b/c.txt".
  size_t common = 0;
  while (common < t.segments.size() && common < d.segments.size() && t.segments[common] == d.segments[common])
    ++common;
  std::string rel;
  for (size_t i = common; i < d.segments.size(); ++i) rel += "../";
  for (size_t i = common; i < t.segments.size(); ++i) {
    rel += t.segments[i];
    if (i + 1 < t.segments.size() || t.trailingSlash) rel += '/';
  }
  return percentDecode(rel);
}

}  // namespace Vt::Essentials::ExtensionMethods
