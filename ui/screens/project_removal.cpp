#include "ui/screens/project_removal.h"

#include <optional>

#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/card_list.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

constexpr std::string_view dialog = "#remove-project-dialog";

constexpr MarkupTemplate remove_dialog_template =
    R"~(<div id="remove-project-dialog" class="leave-dialog" role="dialog" aria-modal="true" )~"
    R"~(aria-labelledby="remove-project-title" aria-describedby="remove-project-text" hidden>)~"
    R"~(<div class="leave-dialog-panel">)~"
    R"~(<p class="eyebrow">Remove project</p>)~"
    R"~(<h2 id="remove-project-title"></h2>)~"
    R"~(<p id="remove-project-text">The folder and its saved requests stay where they are; )~"
    R"~(you can add it again at any time.</p>)~"
    R"~(<p id="remove-project-error" class="request-status request-status-failed dialog-error" role="alert" hidden></p>)~"
    R"~(<div class="leave-dialog-actions">)~"
    R"~(<button type="button" class="button-danger" onclick="removeProject()">Remove from list</button>)~"
    R"~(<button type="button" class="button-secondary" data-dialog-cancel onclick="hideRemoveProjectDialog()">Cancel</button>)~"
    R"~(</div></div></div>)~";

}  // namespace

Markup remove_project_dialog() { return fill_markup(remove_dialog_template); }

void ask_remove_project(const std::string& path) {
  open_confirm_dialog(dialog, "data-project-path", path,
                      "Remove \u201C" + project_cards().label_of(path).value_or(path) + "\u201D from the list?");
}

void hide_remove_project_dialog() { set_attribute_of(dialog, "hidden", ""); }

void remove_project() {
  std::optional<std::string> path = get_attribute_of(dialog, "data-project-path");
  if (!path) return;
  run_host_call<std::optional<std::string>>({
      .command = "remove_project",
      .texts = {.prepare = "Could not remove project: ",
                .call = "Could not remove project: ",
                .read = "Could not read the answer: "},
      .prepare = arguments_of(text_object({{"path", *path}})),
      .read = &read_optional_text,  // the answer is null
      .show_failure = [](const std::string& text) { show_confirm_dialog_error(dialog, text); },
      .succeed =
          [](std::optional<std::string>) {
            hide_remove_project_dialog();
            load_projects();
          },
  });
}

void filter_projects() { project_cards().apply_filter(); }

void show_more_projects() { project_cards().show_more(); }

}  // namespace tarnwick::ui
