// The observable synchronisation contract: a state others wait on and a change callback.
#pragma once
#include <cstdint>

#include "framework/contracts/delegate.h"

namespace Vt::Essentials {

enum class SyncState : std::int32_t { Unknown = 0, Sync = 1, Done = 2, Error = 3 };
enum class SyncMode : std::int32_t { None = 0, Auto = 1, Mine = 2, Theirs = 3 };

using SyncStateChanged = Delegate<void(SyncState)>;

class ISync {
 public:
  virtual ~ISync() = default;
  virtual SyncState syncState() const = 0;
  virtual void subscribeStateChanged(SyncStateChanged callback) = 0;
  virtual void unsubscribeStateChanged(SyncStateChanged callback) = 0;
};

}  // namespace Vt::Essentials
