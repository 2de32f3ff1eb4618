/*
 * Gives the store's calls inert defaults that ignore their arguments and answer at once.
 */
#include "persistence/filesystem/kiln_icloud.h"

namespace Vt::FileSystem {

bool KilnICloud::writeAllBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  (void)fileName;
  (void)bytes;
  return false;
}

void KilnICloud::readAllBytes(const std::string& fileName, std::shared_ptr<Essentials::Response_Data> response) {
  (void)fileName;
  // Must be answered even here, since a caller awaiting the response would otherwise never resume.
  response->setResult(Essentials::CallResult::Error);
}

void KilnICloud::deleteFile(const std::string& fileName) { (void)fileName; }

bool KilnICloud::exists(const std::string& fileName) const {
  (void)fileName;
  return false;
}

}  // namespace Vt::FileSystem
