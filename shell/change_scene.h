#pragma once
// The menu scene's loader: build scenes behind the loading screen, the City zone beside
// driving, and the challenge selectors.
#include "engine/runtime.h"

namespace brontavel {

class ChangeScene : public engine::Component {
  public:
    engine::Ref<engine::GameObject> LoadingScreen;

    void Start() override;
    void LevelLoader(int sceneIndex);
    void noSelectChallenge();
    void RaceSelector(int IntDelNivel);

  private:
    engine::Routine LoadRoutine(int sceneIndex);
};

}  // namespace brontavel
