// A level-less audio set-up for tests: a controller with a pooled audio-object template and a
// listener, categories and items built in code over clips made of constant samples.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/sonbox/audio_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "framework/objects/object_pool_controller.h"

namespace audiotest {

inline std::shared_ptr<engine::audio::AudioClip> dcClip(const std::string& name, float seconds, float value = 0.5f) {
  const int frames = static_cast<int>(seconds * 48000.0f);
  return engine::audio::AudioClip::fromSamples(name, std::vector<float>(static_cast<std::size_t>(frames), value), 1,
                                               48000);
}

class AudioFixture : public engine::testing::EngineTest {
 protected:
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c;
    c.frameTime = 0.02;
    return c;
  }
  // Scenes to register before the start (the first added at build index 0 is loaded).
  virtual void registerScenes() {}
  void SetUp() override {
    EngineTest::SetUp();
    registerScenes();
    startEmpty();
    auto& root = engine::SceneObject::create("Audio");
    root.addComponent<engine::audio::AudioListener>();
    templ = &engine::SceneObject::create("AudioObjectTemplate");
    templ->setActive(false);  // a template: its components never start
    templ->addComponent<engine::audio::AudioSource>();
    templ->addComponent<Vt::Sonbox::AudioObject>();
    auto& pool = templ->addComponent<Vt::Essentials::PoolableObject>();
    pool.maxPoolSize = 64;
    templ->setActive(false);
    controllerObject = &engine::SceneObject::create("Controller");
    controllerObject->setActive(false);
    controller = &controllerObject->addComponent<Vt::Sonbox::AudioController>();
    controller->AudioObjectPrefab = templ;
  }
  // Adds a category (optionally under a parent) before the controller starts.
  Vt::Sonbox::AudioCategory& category(const std::string& name, const std::string& parent = "", float volume = 1.0f) {
    auto c = std::make_unique<Vt::Sonbox::AudioCategory>();
    c->Name = name;
    c->_parentCategoryName = parent;
    c->audioController = controller;
    c->setVolume(volume);
    controller->AudioCategories.push_back(std::move(c));
    return *controller->AudioCategories.back();
  }
  Vt::Sonbox::AudioItem& item(Vt::Sonbox::AudioCategory& cat, const std::string& id, int subItems, float seconds = 1.0f) {
    auto it = std::make_unique<Vt::Sonbox::AudioItem>();
    it->Name = id;
    it->MinTimeBetweenPlayCalls = 0.0f;
    for (int i = 0; i < subItems; ++i) {
      Vt::Sonbox::AudioSubItem s;
      s.Clip = dcClip(id + std::to_string(i), seconds);
      it->subItems.push_back(std::move(s));
    }
    it->_category = &cat;
    cat.AudioItems.push_back(std::move(it));
    return *cat.AudioItems.back();
  }
  void startController() {
    controllerObject->setActive(true);
    step(1);
  }
  Vt::Sonbox::AudioController* controller = nullptr;
  engine::SceneObject* controllerObject = nullptr;
  engine::SceneObject* templ = nullptr;
};

}  // namespace audiotest
