/*
 * Registers the menu with the context's side dialogs, together with a callback that links the
 * dialog to the settings panel found under its host.
 */
#include "game/menu/MenuWiring.h"

#include "engine/core/SceneObject.h"
#include "game/context/GameContext.h"
#include "game/menu/MenuContainer.h"
#include "game/menu/MenuDialog.h"

namespace Client::Game {

void Menu::Install(GameContext& context) {
    context.sideDialogs.Register("Menu",
                                 {"MenuDialog", [](Framework::AnimationDialog& dialog, engine::SceneObject& host) {
                                      auto* menu = dynamic_cast<MenuDialog*>(&dialog);
                                      // A panel already set is kept, and a dialog of another type
                                      // is left alone. If no panel is found, the menu's settings
                                      // row does nothing.
                                      if (!menu || menu->settingsPanel) return;
                                      if (auto* panel = host.Find("MenuContainer"))
                                          if (auto* settings = panel->GetComponent<MenuContainer>())
                                              menu->settingsPanel = settings->handleAs<MenuContainer>();
                                  }});
}

}  // namespace Client::Game
