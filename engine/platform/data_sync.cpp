#include "engine/platform/data_sync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page mounts the data folder as IDBFS and loads it before main() (web/page.js); this writes it
// back. One write-back at a time: a request during one marks another to follow.
EM_JS(int, dw_persist_data_folder, (), {
  const state = Module.dwDataSync || (Module.dwDataSync = {running: false, again: false, count: 0});
  if (state.running) {
    state.again = true;
    return state.count;
  }
  const start = function() {
    state.running = true;
    state.again = false;
    state.count++;
    FS.syncfs(false, function(error) {
      state.running = false;
      if (error) console.warn('data folder not saved to IndexedDB: ' + error);
      if (state.again) start();
    });
  };
  start();
  return state.count;
});
EM_JS(int, dw_data_folder_write_backs, (), { return Module.dwDataSync ? Module.dwDataSync.count : 0; });
#endif

namespace dw {

#ifdef __EMSCRIPTEN__
void persistDataFolder() { dw_persist_data_folder(); }
int dataFolderWriteBacks() { return dw_data_folder_write_backs(); }
#else
void persistDataFolder() {}
int dataFolderWriteBacks() { return 0; }
#endif

}  // namespace dw
