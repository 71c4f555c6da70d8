#pragma once

#include "scene.h"

#include <vector>

namespace gallery {

void addButtonScenes(std::vector<Scene> &scenes);
void addTextScenes(std::vector<Scene> &scenes);
void addCardScenes(std::vector<Scene> &scenes);
void addFieldScenes(std::vector<Scene> &scenes);
void addMenuScenes(std::vector<Scene> &scenes);

}  // namespace gallery
