/*
 * Drives the sign-in of the configured user handling as a state machine. initializeAsync moves the
 * system to Initializing, waits for the implementation's response, subscribes to its account
 * changes, publishes the user and only then reports Initialized; deInitialize undoes this in the
 * background. The file system reaches the same system through a small gate object. Coroutines here
 * can outlive the context, so they hold a Ref and test it after waiting.
 */
#include "platform/user/user_context.h"

#include "core/app/app_restarter.h"
#include "engine/core/ref.h"
#include "persistence/filesystem/file_system.h"
#include "utils/string_helper.h"

namespace Vt::UserHandling {

using Essentials::SystemState;

namespace {

std::string quoted(const std::string& s) { return Essentials::StringHelper::quoted(std::string_view(s)); }

// Each call looks for the instance first, so asking before the context exists, or after it is
// gone, gives Disabled instead of touching it.
class FileSystemGate : public FileSystem::IUserContextGate {
 public:
  bool exists() const override { return UserContext::doesSingletonInstanceExist(false); }
  void initialize() override {
    if (UserContext::doesSingletonInstanceExist(false)) UserContext::instance()->initialize(false);
  }
  SystemState state() const override {
    return UserContext::doesSingletonInstanceExist(false) ? UserContext::instance()->systemState()
                                                          : SystemState::Disabled;
  }
};

}  // namespace

void UserContext::installFileSystemGate() {
  // Static because the file system is handed a bare pointer, which has to stay valid after this
  // function returns.
  static FileSystemGate gate;
  FileSystem::FileSystem::setUserContextGate(&gate);
}

engine::Routine UserContext::awakeEx() { co_yield Essentials::SingletonSystem<UserContext>::awakeEx(); }

void UserContext::onDestroyEx() {
  Essentials::SingletonSystem<UserContext>::onDestroyEx();
  // The subscribed callback captures this, so it has to be removed before the object goes away.
  unsubscribeImplementation();
}

void UserContext::initialize(bool userAction) {
  (void)userAction;
  engine::detach(initializeAsync(), this);
}

engine::Task<void> UserContext::initializeAsync() {
  engine::Ref<UserContext> self(this);
  switch (systemState()) {
    case SystemState::Disabled:
    case SystemState::Initialized:
      co_return;
    case SystemState::Initializing:
      while (self && self->systemState() == SystemState::Initializing) co_await engine::nextFrame();
      co_return;
    case SystemState::Deinitializing:
      engine::Log::error(std::string("[UserContext] Tried to acces UserContext while in State ") +
                             Essentials::systemStateName(systemState()) + ".",
                         this);
      co_return;
    default:
      break;
  }
  setSystemState(SystemState::Initializing);
  // The local copy keeps this implementation alive across the wait, even if the public field is
  // reassigned meanwhile.
  auto impl = implementation;
  if (!impl) {
    setSystemState(SystemState::Disabled);
    if (debugLog) engine::Log::info("[UserContext] No UserContextImplementation defined. Disabling system", this);
    co_return;
  }
  const std::string shown = quoted(impl->toString());
  if (debugLog) engine::Log::info("[UserContext] Initializing UserContextImplementation " + shown + " started.", this);
  auto response = std::make_shared<Response_User>();
  impl->initialize(response);
  co_await *response;
  if (!self) co_return;
  if (response->result() == CallResult::Ok) {
    unsubscribeImplementation();
    // Remembers which object issued the token, since implementation may point elsewhere by the
    // time of unsubscribing.
    subscribedTo_ = impl;
    activeUserToken_ = impl->activeUserChanged().add([this] { onActiveUserChanged(); });
    // Set before the state becomes Initialized, so whoever waits for that state finds the user in
    // place.
    setCurrentUser(response->user);
    if (debugLog) engine::Log::info("[UserContext] Initialized UserContextImplementation " + shown + " successfully.", this);
    setSystemState(SystemState::Initialized);
  } else {
    engine::Log::error("[UserContext] Error Initializing UserContextImplementation " + shown + ".", this);
    // Unlike Disabled, this state lets a later call try again.
    setSystemState(SystemState::NotInitialized);
  }
}

void UserContext::deInitialize() {
  setSystemState(SystemState::Deinitializing);
  unsubscribeImplementation();
  auto handle = systemHandle();
  auto impl = implementation;
  engine::Ref<UserContext> self(this);
  // The values are passed as parameters because those are copied into the coroutine frame; lambda
  // captures would die with the temporary closure.
  engine::detach([](std::shared_ptr<Essentials::SingletonSystemHandle> h, std::shared_ptr<AUserHandlingImplementation> i,
                    engine::Ref<UserContext> me) -> engine::Task<void> {
    if (i) {
      auto response = std::make_shared<Response>();
      i->deinitialize(response);
      co_await *response;
    }
    if (me) me->setCurrentUser(nullptr);
    // Goes through the handle, so the state is updated even when the context was destroyed during
    // the wait.
    h->setSystemState(SystemState::NotInitialized);
  }(handle, impl, self));
}

void UserContext::setCurrentUser(std::shared_ptr<User> user) {
  // Compares pointers, not ids: a new User object for the same account still counts as a change.
  if (user == currentUser_) return;
  currentUser_ = std::move(user);
  UserChanged();
  setChanged();
}

void UserContext::onActiveUserChanged() {
  // Everything the old account saw (profile, achievements) belongs to it: start over.
  if (restartAppOnActiveUserChange) Essentials::AppRestarter::restart(0);
}

void UserContext::unsubscribeImplementation() {
  if (subscribedTo_ && activeUserToken_) subscribedTo_->activeUserChanged().remove(activeUserToken_);
  subscribedTo_ = nullptr;
  activeUserToken_ = {};
}

}  // namespace Vt::UserHandling
