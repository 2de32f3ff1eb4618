/*
 * Answers file system calls without touching any storage; paths and contents are ignored. Most
 * calls set an Error result on the response before they return, while several throw
 * NotImplementedError and leave the response as it was. Callers therefore meet two kinds of
 * failure, and waiting on the response covers only the first.
 */
#include "persistence/filesystem/console_file_system_handlers.h"

#include "engine/base/exceptions.h"

namespace Vt::FileSystem {

namespace {
// The response must not be null. Read calls pass their data response through this base type, so it
// receives the error result but no data.
void refuse(const std::shared_ptr<Response>& r) { r->setResult(CallResult::Error); }
}  // namespace

void ConsoleFileSystemHandlerBase::initialize(std::shared_ptr<Response> r) { refuse(r); }
void ConsoleFileSystemHandlerBase::deInitialize(std::shared_ptr<Response> r) { refuse(r); }
void ConsoleFileSystemHandlerBase::writeAllBytes(const std::string&, const std::vector<std::uint8_t>&,
                                                 std::shared_ptr<Response> r) {
  refuse(r);
}
void ConsoleFileSystemHandlerBase::readAllBytes(const std::string&, std::shared_ptr<Response_Data> r) { refuse(r); }
void ConsoleFileSystemHandlerBase::deleteFile(const std::string&, std::shared_ptr<Response> r) { refuse(r); }
void ConsoleFileSystemHandlerBase::fileExists(const std::string&, std::shared_ptr<Response> r) { refuse(r); }
void ConsoleFileSystemHandlerBase::directoryCreate(const std::string&, std::shared_ptr<Response> r) { refuse(r); }
void ConsoleFileSystemHandlerBase::directoryExists(const std::string&, std::shared_ptr<Response> r) { refuse(r); }
void ConsoleFileSystemHandlerBase::directoryDelete(const std::string&, std::shared_ptr<Response> r) { refuse(r); }

// Differs from the base version: the exception is the only signal, and the response gets no
// result.
void GDKFileSystemHandler::directoryDelete(const std::string&, std::shared_ptr<Response>) {
  throw engine::NotImplementedError("GDKFileSystemHandler.DirectoryDelete");
}

// Appends ":/" to the mount name. It is built during static initialisation, so static initialisers
// in other source files must not depend on it.
const std::string SwitchFileSystemHandler::saveDataPath = std::string(SwitchFileSystemHandler::mountName) + ":/";

// Has no response that could carry an error, so even querying the state throws.
bool XBoxLiveFileSystemHandlerUWP::locked() const {
  throw engine::NotImplementedError("XBoxLiveFileSystemHandlerUWP.Locked");
}
// Reports failure straight away, so a caller that stops after a failed initialize does not reach
// the throwing calls below.
void XBoxLiveFileSystemHandlerUWP::initialize(std::shared_ptr<Response> r) { refuse(r); }
void XBoxLiveFileSystemHandlerUWP::deInitialize(std::shared_ptr<Response> r) { refuse(r); }
void XBoxLiveFileSystemHandlerUWP::writeAllBytes(const std::string&, const std::vector<std::uint8_t>&,
                                                 std::shared_ptr<Response> r) {
  refuse(r);
}
void XBoxLiveFileSystemHandlerUWP::readAllBytes(const std::string&, std::shared_ptr<Response_Data> r) { refuse(r); }
void XBoxLiveFileSystemHandlerUWP::deleteFile(const std::string&, std::shared_ptr<Response> r) { refuse(r); }
void XBoxLiveFileSystemHandlerUWP::fileExists(const std::string&, std::shared_ptr<Response> r) { refuse(r); }
// Unlike the file calls above, the three directory calls throw before using the response, so code
// waiting on it would get no result.
void XBoxLiveFileSystemHandlerUWP::directoryCreate(const std::string&, std::shared_ptr<Response>) {
  throw engine::NotImplementedError("XBoxLiveFileSystemHandlerUWP.DirectoryCreate");
}
void XBoxLiveFileSystemHandlerUWP::directoryExists(const std::string&, std::shared_ptr<Response>) {
  throw engine::NotImplementedError("XBoxLiveFileSystemHandlerUWP.DirectoryExists");
}
void XBoxLiveFileSystemHandlerUWP::directoryDelete(const std::string&, std::shared_ptr<Response>) {
  throw engine::NotImplementedError("XBoxLiveFileSystemHandlerUWP.DirectoryDelete");
}

}  // namespace Vt::FileSystem
