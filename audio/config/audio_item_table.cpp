/*
 * Turns the text table into categories, items and sub-items, and resolves the clip names in it to
 * files below one folder. loadAudioItemTable reads the file and passes its text to
 * parseAudioItemTable, which goes through it once, line by line, so a category must stand above
 * whatever refers to it. Each sub line attaches to the item line last accepted, and its clip comes
 * from the ClipLibrary, which keeps clips and folder listings for reuse. Problems are collected as
 * messages in the table and parsing goes on with the next line.
 */
#include "audio/config/audio_item_table.h"

#include "engine/assets/paths.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace Vt::GameSDK::Audio {

using Sonbox::AudioCategory;
using Sonbox::AudioItem;
using Sonbox::AudioPickSubItemMode;
using Sonbox::AudioSubItem;
using Sonbox::AudioSubItemType;

// Works on the text alone, without touching the disk. "sfx/door.wav" passes, while "/door.wav",
// "sfx//door.wav", "../door.wav" and "door.WAV" do not. Backslashes and colons fail too, as they
// are not among the allowed characters.
bool isPlainClipName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    // find gives npos for the last part, and min turns that into the length of the name.
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    start = end + 1;
    if (end == name.size()) break;
  }
  // The length must exceed 4, so a bare ".wav" is refused.
  const bool wav = name.size() > 4 && name.substr(name.size() - 4) == ".wav";
  const bool ogg = name.size() > 4 && name.substr(name.size() - 4) == ".ogg";
  return wav || ogg;
}

// Only stores the path; the disk is first looked at when a clip is asked for.
ClipLibrary::ClipLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Returns the remembered entries of a folder, or null if it could not be listed. Failures are
// remembered too, as an empty optional, so a folder is tried just once. The pointer stays good
// while the library lives, because map nodes do not move and none are erased.
const ClipLibrary::Listing* ClipLibrary::listing(const std::string& relativeFolder) {
  auto it = listings_.find(relativeFolder);
  if (it != listings_.end()) return it->second ? &*it->second : nullptr;
  std::optional<Listing> entries;
  std::error_code ec;
  std::filesystem::directory_iterator dir(relativeFolder.empty() ? realFolder_ : realFolder_ / relativeFolder, ec);
  if (!ec) {
    entries.emplace();
    for (const std::filesystem::directory_iterator end; dir != end; dir.increment(ec)) {
      if (ec) break;
      // symlink_status describes the link itself; status would follow it and report the target's
      // kind.
      const auto status = dir->symlink_status(ec);
      if (ec) break;
      const EntryKind kind = std::filesystem::is_symlink(status)     ? EntryKind::Link
                             : std::filesystem::is_directory(status) ? EntryKind::Folder
                                                                     : EntryKind::Other;
      entries->emplace(dir->path().filename().string(), kind);
    }
    // An error ends the loop early, and a partial listing must not be kept: noLinkBelow would take
    // an entry missing from it for one that does not exist.
    if (ec) entries.reset();
  }
  return (listings_[relativeFolder] = std::move(entries)) ? &*listings_[relativeFolder] : nullptr;
}

// Walks the name one part at a time. For "sfx/door/open.wav" it looks up "sfx" in the listing of
// "", then "door" in that of "sfx", then "open.wav" in that of "sfx/door".
bool ClipLibrary::noLinkBelow(std::string_view name) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find('/', start);
    // The text before start - 1 is the parent folder without its trailing slash; the first part
    // has the real folder itself as parent.
    const Listing* entries = listing(std::string(name.substr(0, start == 0 ? 0 : start - 1)));
    // A folder that cannot be listed is checked part by part as before.
    if (!entries) return engine::paths::noLinkBelow(realFolder_, std::filesystem::path(name));
    const auto it = entries->find(name.substr(start, end == std::string_view::npos ? end : end - start));
    if (it == entries->end()) return true;  // nothing further exists
    if (it->second == EntryKind::Link) return false;
    // The last part has been looked at, or a plain file stands where a folder would be needed, so
    // nothing can lie below it.
    if (end == std::string_view::npos || it->second != EntryKind::Folder) return true;
    start = end + 1;
  }
}

// Checks in rising order of cost: the spelling, the clips already made, then the real path on
// disk. Refused names are not remembered and go through the checks again each time.
std::shared_ptr<engine::audio::AudioClip> ClipLibrary::clip(const std::string& name, std::string& error) {
  if (!isPlainClipName(name)) {
    error = "clip '" + name + "' is not a plain .wav or .ogg name inside the audio folder";
    return nullptr;
  }
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  // A link inside the folder must not lead outside it either.
  std::error_code ec;
  // If this fails, realFolder_ stays empty, this call is refused below and the next one tries
  // again.
  if (realFolder_.empty()) realFolder_ = std::filesystem::weakly_canonical(folder_, ec);
  const auto root = realFolder_;
  // The name is plain: without a link below the folder its real path is the folder's plus the name.
  const auto full = !ec && noLinkBelow(name) ? root / name
                                                                   : std::filesystem::weakly_canonical(folder_ / name, ec);
  // With the root /game/audio, a path /game/other/a.wav becomes ../other/a.wav, and the leading
  // ".." shows that it left the folder.
  auto rel = full.lexically_relative(root);
  // The empty root is tested as well as ec, because the second weakly_canonical call may have
  // overwritten the error of the first.
  if (ec || root.empty() || rel.empty() || *rel.begin() == "..") {
    error = "clip '" + name + "' lies outside the audio folder";
    return nullptr;
  }
  // The clip is named after the bare file, "door" for "sfx/door.wav", but stored under the full
  // table name, so equal file names in different folders stay apart.
  auto clip = std::make_shared<engine::audio::AudioClip>(std::filesystem::path(name).stem().string(), full.string());
  clips_[name] = clip;
  return clip;
}

namespace {

struct Token {
  std::string text;
  int column;  // 1-based
};

// Splits at white space and keeps each word's position for the messages: "sub  clip=a.wav" gives
// "sub" at column 1 and "clip=a.wav" at column 6. There is no quoting, so a value cannot contain a
// space.
std::vector<Token> tokenize(const std::string& line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    out.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return out;
}

// The whole text must be a number, so "1.5x" fails. from_chars also reads "inf" and "nan", which
// isfinite turns away. out may have been written even when the result is false; callers then drop
// the whole line.
bool readFloat(std::string_view s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size() && std::isfinite(out);
}

// A value too large for int is an error, and "3.0" fails because reading stops at the dot.
bool readInt(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size();
}

bool readBool(std::string_view s, bool& out) {
  if (s == "true" || s == "1") return out = true, true;
  if (s == "false" || s == "0") return out = false, true;
  return false;
}

// Names must match exactly, including case. A mode without an entry in this list cannot be chosen
// from the table.
bool readPick(std::string_view s, AudioPickSubItemMode& out) {
  static const std::pair<const char*, AudioPickSubItemMode> names[] = {
      {"Disabled", AudioPickSubItemMode::Disabled},
      {"Random", AudioPickSubItemMode::Random},
      {"RandomNotSameTwice", AudioPickSubItemMode::RandomNotSameTwice},
      {"Sequence", AudioPickSubItemMode::Sequence},
      {"SequenceWithRandomStart", AudioPickSubItemMode::SequenceWithRandomStart},
      {"AllSimultaneously", AudioPickSubItemMode::AllSimultaneously},
      {"TwoSimultaneously", AudioPickSubItemMode::TwoSimultaneously},
      {"StartLoopSequenceWithFirst", AudioPickSubItemMode::StartLoopSequenceWithFirst},
      {"RandomNotSameTwiceOddsEvens", AudioPickSubItemMode::RandomNotSameTwiceOddsEvens},
  };
  for (auto& [n, v] : names)
    if (s == n) return out = v, true;
  return false;
}

bool readLoop(std::string_view s, AudioItem::LoopMode& out) {
  static const std::pair<const char*, AudioItem::LoopMode> names[] = {
      {"DoNotLoop", AudioItem::LoopMode::DoNotLoop},
      {"LoopSubitem", AudioItem::LoopMode::LoopSubitem},
      {"LoopSequence", AudioItem::LoopMode::LoopSequence},
      {"PlaySequenceAndLoopLast", AudioItem::LoopMode::PlaySequenceAndLoopLast},
      {"IntroLoopOutroSequence", AudioItem::LoopMode::IntroLoopOutroSequence},
  };
  for (auto& [n, v] : names)
    if (s == n) return out = v, true;
  return false;
}

// Used for category names, group names and item ids. Unlike clip names, they cannot contain a
// slash.
bool plainId(std::string_view s) {
  if (s.empty() || s.size() > 100) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

}  // namespace

AudioItemTable parseAudioItemTable(std::string_view text, const std::string& fileName, ClipLibrary& clips) {
  AudioItemTable table;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  std::set<std::string> categoryNames;
  AudioItem* item = nullptr;  // the item the following sub lines belong to (null after a bad item line)
  // Tells apart two reasons for a null item. When true, the line above was refused and its sub
  // lines are passed over silently; when false, a sub line simply has no item and is reported.
  bool skippingItem = false;
  auto fail = [&](int column, const std::string& message) {
    table.errors.push_back(fileName + ":" + std::to_string(lineNo) + ":" + std::to_string(column) + ": " + message);
  };
  auto findCategory = [&](const std::string& name) -> AudioCategory* {
    for (auto& c : table.categories)
      if (c->Name == name) return c.get();
    return nullptr;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // A # starts a comment wherever it stands, even inside a value.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto tokens = tokenize(line);
    if (tokens.empty()) continue;
    const std::string& kind = tokens[0].text;
    // key=value pairs after the positional words; a bad pair rejects the line.
    auto pairs = [&](std::size_t from, const std::function<bool(const std::string&, const std::string&, int, std::string&)>& apply) {
      for (std::size_t i = from; i < tokens.size(); ++i) {
        // The first = separates key and value, so the value may hold more of them or be empty; an
        // empty key is refused.
        const auto eq = tokens[i].text.find('=');
        if (eq == std::string::npos || eq == 0) {
          fail(tokens[i].column, "expected key=value, found '" + tokens[i].text + "'");
          return false;
        }
        const std::string key = tokens[i].text.substr(0, eq);
        const std::string value = tokens[i].text.substr(eq + 1);
        std::string why;
        if (!apply(key, value, tokens[i].column, why)) {
          // Points at the value: for volume=x at column 20, the = is at offset 6, so the column is
          // 20 + 6 + 1 = 27.
          fail(tokens[i].column + static_cast<int>(eq) + 1, why.empty() ? "bad value '" + value + "' for " + key : why);
          return false;
        }
      }
      return true;
    };
    if (kind == "category") {
      // A category line closes the current item, even if the line turns out to be bad.
      item = nullptr;
      skippingItem = false;
      if (tokens.size() < 2 || !plainId(tokens[1].text)) {
        // With the name missing, the column is the one after the end of the line: 9 for a lone
        // "category".
        fail(tokens.size() < 2 ? static_cast<int>(line.size()) + 1 : tokens[1].column, "expected a category name");
        continue;
      }
      if (categoryNames.count(tokens[1].text)) {
        fail(tokens[1].column, "category '" + tokens[1].text + "' is defined twice");
        continue;
      }
      auto cat = std::make_unique<AudioCategory>();
      cat->Name = tokens[1].text;
      float volume = 1.0f;
      std::string group;
      const bool ok = pairs(2, [&](const std::string& k, const std::string& v, int, std::string& why) {
        if (k == "parent") {
          // The category being read is not in the table yet, so it cannot be its own parent, and
          // as parents must come first, no cycle can form.
          if (!findCategory(v)) {
            why = "parent category '" + v + "' is not defined above";
            return false;
          }
          cat->_parentCategoryName = v;
          return true;
        }
        if (k == "volume") return readFloat(v, volume) && volume >= 0.0f;
        if (k == "group") return plainId(v) && (group = v, true);
        why = "unknown key '" + k + "'";
        return false;
      });
      if (!ok) continue;
      cat->setVolume(volume);
      // Only categories that name a group get an entry.
      if (!group.empty()) table.groups[cat->Name] = group;
      categoryNames.insert(cat->Name);
      table.categories.push_back(std::move(cat));
    } else if (kind == "item") {
      // The item counts as refused from the start, so every early continue below leaves the right
      // state; the flag is cleared only once the item is stored.
      item = nullptr;
      skippingItem = true;
      if (tokens.size() < 3) {
        fail(static_cast<int>(line.size()) + 1, "expected: item <id> <category> [key=value ...]");
        continue;
      }
      if (!plainId(tokens[1].text)) {
        fail(tokens[1].column, "'" + tokens[1].text + "' is not a plain item id");
        continue;
      }
      AudioCategory* cat = findCategory(tokens[2].text);
      if (!cat) {
        fail(tokens[2].column, "category '" + tokens[2].text + "' is not defined above");
        continue;
      }
      auto made = std::make_unique<AudioItem>();
      made->Name = tokens[1].text;
      const bool ok = pairs(3, [&](const std::string& k, const std::string& v, int, std::string& why) {
        AudioItem& it = *made;
        if (k == "loop") return readLoop(v, it.Loop);
        if (k == "pick") return readPick(v, it.SubItemPickMode);
        if (k == "volume") return readFloat(v, it.Volume);
        if (k == "minInterval") return readFloat(v, it.MinTimeBetweenPlayCalls);
        if (k == "maxInstances") return readInt(v, it.MaxInstanceCount) && it.MaxInstanceCount >= 0;
        if (k == "delay") return readFloat(v, it.Delay) && it.Delay >= 0.0f;
        if (k == "destroyOnLoad") return readBool(v, it.DestroyOnLoad);
        if (k == "loopCount") return readInt(v, it.loopSequenceCount);
        if (k == "loopOverlap") return readFloat(v, it.loopSequenceOverlap);
        if (k == "loopRandomDelay") return readFloat(v, it.loopSequenceRandomDelay);
        if (k == "loopRandomPitch") return readFloat(v, it.loopSequenceRandomPitch);
        if (k == "loopRandomVolume") return readFloat(v, it.loopSequenceRandomVolume);
        // Any one of the three distance and blend keys switches the override on; those not given
        // keep the item's defaults.
        if (k == "spatial") return (it.overrideAudioSourceSettings = true, readFloat(v, it.spatialBlend));
        if (k == "minDistance") return (it.overrideAudioSourceSettings = true, readFloat(v, it.audioSource_MinDistance));
        if (k == "maxDistance") return (it.overrideAudioSourceSettings = true, readFloat(v, it.audioSource_MaxDistance));
        why = "unknown key '" + k + "'";
        return false;
      });
      if (!ok) continue;
      for (auto& c : table.categories)
        for (auto& other : c->AudioItems)
          if (other->Name == made->Name) {
            fail(tokens[1].column, "item '" + made->Name + "' is defined twice");
            made.reset();
          }
      if (!made) continue;
      // The raw pointer stays valid because categories are held by unique_ptr, so growing or
      // moving the list does not move them.
      made->_category = cat;
      cat->AudioItems.push_back(std::move(made));
      // made is empty after the move, so the pointer is taken from the list. Later items do not
      // disturb it, as the list holds pointers too.
      item = cat->AudioItems.back().get();
      skippingItem = false;
    } else if (kind == "sub") {
      if (!item) {
        // The sub-items of a refused item go with it, reported once with the item.
        if (!skippingItem) fail(tokens[0].column, "a sub line needs an item line above it");
        continue;
      }
      AudioSubItem sub;
      bool hasSource = false;
      const bool ok = pairs(1, [&](const std::string& k, const std::string& v, int, std::string& why) {
        if (k == "clip") {
          // The library writes its reason into why, which then replaces the general "bad value"
          // message.
          auto c = clips.clip(v, why);
          if (!c) return false;
          sub.SubItemType = AudioSubItemType::Clip;
          sub.Clip = std::move(c);
          hasSource = true;
          return true;
        }
        if (k == "item") {
          // Only the spelling is checked, so the id may belong to an item further down.
          if (!plainId(v)) return false;
          sub.SubItemType = AudioSubItemType::Item;
          sub.ItemModeAudioID = v;
          hasSource = true;
          return true;
        }
        if (k == "probability") return readFloat(v, sub.Probability) && sub.Probability >= 0.0f;
        if (k == "exclusive") return readBool(v, sub.DisableOtherSubitems);
        if (k == "volume") return readFloat(v, sub.Volume);
        if (k == "pitch") return readFloat(v, sub.PitchShift);
        if (k == "pan") return readFloat(v, sub.Pan2D) && std::fabs(sub.Pan2D) <= 1.0f;
        if (k == "delay") return readFloat(v, sub.Delay) && sub.Delay >= 0.0f;
        if (k == "randomPitch") return readFloat(v, sub.RandomPitch);
        if (k == "randomVolume") return readFloat(v, sub.RandomVolume);
        if (k == "randomDelay") return readFloat(v, sub.RandomDelay);
        if (k == "start") return readFloat(v, sub.ClipStartTime) && sub.ClipStartTime >= 0.0f;
        if (k == "stop") return readFloat(v, sub.ClipStopTime) && sub.ClipStopTime >= 0.0f;
        if (k == "fadeIn") return readFloat(v, sub.FadeIn) && sub.FadeIn >= 0.0f;
        if (k == "fadeOut") return readFloat(v, sub.FadeOut) && sub.FadeOut >= 0.0f;
        if (k == "randomStart") return readBool(v, sub.RandomStartPosition);
        why = "unknown key '" + k + "'";
        return false;
      });
      if (!ok) continue;
      // Settings alone, as in "sub volume=0.5", give nothing to play.
      if (!hasSource) {
        fail(tokens[0].column, "a sub line needs clip=<file> or item=<id>");
        continue;
      }
      item->subItems.push_back(std::move(sub));
    } else {
      fail(tokens[0].column, "unknown line kind '" + kind + "' (category, item or sub)");
      // A misspelt item line thus gives one message, not another for each sub line below it.
      item = nullptr;
      skippingItem = true;
    }
  }
  return table;
}

AudioItemTable loadAudioItemTable(const std::filesystem::path& file, ClipLibrary& clips) {
  // Binary mode leaves a carriage return at the end of Windows lines, which tokenize drops as
  // white space.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    AudioItemTable t;
    // There is no line to point at, so the position is 0:0 and the table stays empty.
    t.errors.push_back(file.string() + ":0:0: the audio item table cannot be read");
    return t;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parseAudioItemTable(ss.str(), file.string(), clips);
}

}  // namespace Vt::GameSDK::Audio
