// Components that need one, two or three services of fixed types before anything else:
// the services are looked up (in field order, all before any is awaited) and awaited ahead
// of the subclass's own start-up.
#pragma once
#include <string>

#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::Essentials {

template <class T>
class InitializationBehaviour<T> : public InitializationBehaviour<> {
 public:
  std::string sourceName;
  ServiceField<T> source{};

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{InitializationBehaviour<>::awakeEx(), getService(source, sourceName, false, true, true)});
  }
};

template <class T, class U>
class InitializationBehaviour<T, U> : public InitializationBehaviour<> {
 public:
  std::string sourceName1;
  ServiceField<T> source1{};
  std::string sourceName2;
  ServiceField<U> source2{};

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{InitializationBehaviour<>::awakeEx(), getService(source1, sourceName1, false, true, true),
                            getService(source2, sourceName2, false, true, true)});
  }
};

template <class T, class U, class V>
class InitializationBehaviour<T, U, V> : public InitializationBehaviour<> {
 public:
  std::string sourceName1;
  ServiceField<T> source1{};
  std::string sourceName2;
  ServiceField<U> source2{};
  std::string sourceName3;
  ServiceField<V> source3{};

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{InitializationBehaviour<>::awakeEx(), getService(source1, sourceName1, false, true, true),
                            getService(source2, sourceName2, false, true, true),
                            getService(source3, sourceName3, false, true, true)});
  }
};

}  // namespace Vt::Essentials
