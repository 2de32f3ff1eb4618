/*
 * Keeps the pairs in a plain vector and finds keys by scanning it from the front, so the cost of a
 * lookup grows with the number of pairs.
 */
#include "utils/serializable_string_dictionary.h"

namespace Vt::Essentials {

int SerializableStringDictionary::findIndex(std::string_view key) const {
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i].key == key) return static_cast<int>(i);
  return -1;
}

bool SerializableStringDictionary::remove(std::string_view key) {
  const int i = findIndex(key);
  if (i < 0) return false;
  // Later pairs move up in order, and a later duplicate of the key becomes the one that lookups
  // find.
  data.erase(data.begin() + i);
  return true;
}

bool SerializableStringDictionary::tryGetString(std::string_view key, std::optional<std::string>& value) const {
  const int i = findIndex(key);
  if (i < 0) {
    value.reset();
    return false;
  }
  value = data[static_cast<size_t>(i)].value;
  return true;
}

// The reference points into data, so adding or removing pairs can invalidate it.
std::optional<std::string>& SerializableStringDictionary::operator[](std::string_view key) {
  const int i = findIndex(key);
  if (i >= 0) return data[static_cast<size_t>(i)].value;
  data.emplace_back(std::string(key), std::nullopt);
  return data.back().value;
}

}  // namespace Vt::Essentials
