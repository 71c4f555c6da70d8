#include "runner/plugin_registry.h"

namespace runner {

void registerPlugins(PluginRegistrar &registrar) {
  for (const PluginDescriptor &plugin : kPlugins) {
    if (plugin.provider) {
      registrar.registerPlugin(plugin);
    } else {
      registrar.reportUnavailable(plugin);
    }
  }
}

}  // namespace runner
