/*
 * Turns an exception into one line of log text; the pointer overload rethrows to recover the type,
 * then passes standard exceptions to the reference overload.
 */
#include "engine/base/exceptions.h"

namespace engine {

std::string describeException(const std::exception& e) {
  if (auto* own = dynamic_cast<const Exception*>(&e)) return own->describe();
  return std::string("Exception: ") + e.what();
}

std::string describeException(std::exception_ptr e) {
  if (!e) return "Exception: (none)";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return describeException(ex);
  } catch (...) {
    return "Exception: unknown exception";
  }
}

}  // namespace engine
