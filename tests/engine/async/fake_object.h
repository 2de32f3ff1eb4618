// Stand-in context objects for the async tests, which run below the object model.
#pragma once

namespace engine {
class Object;
}

namespace engine::testing_async {

// Only the addresses matter: they are compared, never dereferenced.
inline const Object* fakeObject(int n) {
  static char storage[8];
  return reinterpret_cast<const Object*>(&storage[n]);
}

}  // namespace engine::testing_async
