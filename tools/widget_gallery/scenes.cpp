#include "scenes.h"

namespace gallery {

std::vector<Scene> allScenes() {
  std::vector<Scene> scenes;
  addButtonScenes(scenes);
  addTextScenes(scenes);
  addCardScenes(scenes);
  addFieldScenes(scenes);
  addMenuScenes(scenes);
  return scenes;
}

}  // namespace gallery
