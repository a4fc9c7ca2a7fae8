#include "core/e2e/e2e_engine.hpp"

#include <utility>

namespace zelto::e2e {

std::optional<EngineState>& EngineGuard::slot() const { return engine_->slot_; }

EngineState* EngineGuard::state() const {
  auto& slot = engine_->slot_;
  return slot ? &*slot : nullptr;
}

E2eEngine::E2eEngine(E2eEngineParts parts)
    : parts_(std::move(parts)),
      store_(parts_.store ? *parts_.store : core::LocalStore(parts_.account_root)),
      lock_(parts_.session->executor()) {}

std::shared_ptr<E2eEngine> E2eEngine::create(E2eEngineParts parts) {
  std::shared_ptr<E2eEngine> engine(new E2eEngine(std::move(parts)));
  engine->session().set_e2e_holder(engine);
  return engine;
}

void E2eEngine::forget() { e2e_holder_forget(*this); }

}  // namespace zelto::e2e
