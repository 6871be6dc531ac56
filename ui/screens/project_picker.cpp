// The project picker: the list of registered project folders and the markup of the two
// dialogs that add one (their behaviour is in project_dialogs.cpp).

#include <string>
#include <vector>

#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/card_list.h"
#include "ui/screens/project_removal.h"
#include "ui/screens/environments.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

constexpr MarkupTemplate project_picker_template =
    R"~(<main class="container">)~"
    R"~(<header class="page-header page-header-split">)~"
    R"~(<div><h1>Projects</h1><p>Choose a folder that contains your saved requests.</p></div>)~"
    R"~(<div class="header-actions"><button type="button" onclick="showProjectFolderDialog()">Add project</button></div>)~"
    R"~(</header>)~"
    R"~(<section class="request-picker" aria-label="Projects">)~"
    R"~(<div class="list-filter"><input id="project-filter" type="search" placeholder="Filter by name or folder" )~"
    R"~(aria-label="Filter projects" aria-controls="project-list" autocomplete="off" spellcheck="false" )~"
    R"~(oninput="filterProjects()"><kbd class="list-filter-key" aria-hidden="true">Ctrl K</kbd></div>)~"
    R"~(<div id="project-list" class="request-list" role="status" aria-live="polite">Loading projects...</div>)~"
    R"~(<button type="button" id="project-list-more" class="button-secondary list-more" onclick="showMoreProjects()" hidden></button>)~"
    R"~(</section>)~"
    R"~(</main>)~"
    R"~({{remove_dialog}})~"
    R"~(<div id="project-folder-dialog" class="leave-dialog" role="dialog" aria-modal="true" aria-labelledby="project-folder-title" hidden>)~"
    R"~(<div class="leave-dialog-panel">)~"
    R"~(<p class="eyebrow">Project folder</p>)~"
    R"~(<h2 id="project-folder-title">Choose a project folder</h2>)~"
    R"~(<p>Requests and headers will be saved in this folder.</p>)~"
    R"~(<div class="field project-folder-field">)~"
    R"~(<label for="project-folder-input">Folder path</label>)~"
    R"~(<div class="project-folder-input">)~"
    R"~(<input id="project-folder-input" type="text" placeholder="/path/to/project">)~"
    R"~(<button type="button" class="button-secondary" onclick="browseProjectFolder()">Choose folder</button>)~"
    R"~(</div>)~"
    R"~(</div>)~"
    R"~(<p id="project-folder-error" class="request-status request-status-failed" role="alert" hidden></p>)~"
    R"~(<div class="leave-dialog-actions">)~"
    R"~(<button type="button" onclick="addProject()">Add project</button>)~"
    R"~(<button type="button" class="button-secondary" onclick="hideProjectFolderDialog()">Cancel</button>)~"
    R"~(</div>)~"
    R"~(</div>)~"
    R"~(</div>)~"
    R"~(<div id="gitignore-warning-dialog" class="leave-dialog" role="dialog" aria-modal="true" aria-labelledby="gitignore-warning-title" hidden>)~"
    R"~(<div class="leave-dialog-panel">)~"
    R"~(<p class="eyebrow">Git warning</p>)~"
    R"~(<h2 id="gitignore-warning-title">headers.json is not ignored</h2>)~"
    R"~(<p>This project does not ignore <code>headers.json</code>. It is highly recommended to have it in your <code>.gitignore</code> file if it contains http headers keys.</p>)~"
    R"~(<p id="gitignore-warning-private" hidden>It does not ignore <code>http-client.private.env.json</code> )~"
    R"~(either, which holds secret environment values.</p>)~"
    R"~(<div class="leave-dialog-actions">)~"
    R"~(<button type="button" onclick="confirmAddProject()">Add project anyway</button>)~"
    R"~(<button type="button" class="button-secondary" onclick="cancelGitignoreWarning()">Go back</button>)~"
    R"~(</div>)~"
    R"~(</div>)~"
    R"~(</div>)~"
    R"~({{private_warning}})~";

// The path and the name each fill two places: a data attribute for the click and a visible span.
// The click handler reads them back through this.dataset, where data-project-path becomes
// projectPath, so a path with quotes or backslashes never has to be written as a JavaScript string
// inside onclick.
Markup project_card(const ProjectSummary& project) {
  return fill_markup(
      R"~(<button class="request-card" type="button" data-project-path="{{path}}" data-project-name="{{name}}" )~"
      R"~(onclick="openProject(this.dataset.projectPath, this.dataset.projectName)">)~"
      R"~(<span class="request-card-name">{{name}}</span><span class="request-card-details">{{path}}</span></button>)~",
      {{"path", project.path}, {"name", project.name}});
}

// The card with its action beside it; the action finds the project through the item's
// data-project-path.
ListedCard project_item(const ProjectSummary& project) {
  auto item = [project] {
    return fill_markup(
        R"~(<div class="request-item" data-project-path="{{path}}">{{card}}<div class="request-item-actions">)~"
        R"~(<button type="button" class="button-secondary button-small" aria-label="Remove {{name}} from the list" )~"
        R"~(onclick="askRemoveProject(this.parentNode.parentNode.dataset.projectPath)">Remove from list</button>)~"
        R"~(</div></div>)~",
        {{"path", project.path}, {"card", project_card(project)}, {"name", project.name}});
  };
  return {project.path, project.name, fold_case(project.name + "\n" + project.path), std::move(item)};
}

void show_project_list(const std::vector<ProjectSummary>& projects) {
  // The user may have left the project picker while the list was on its way.
  std::optional<emscripten::val> root = app_root();
  if (!root) return;
  std::string view = get_element_attribute(*root, "view").value_or("");
  if (view == "picker" || view == "detail") return;

  std::vector<ListedCard> cards;
  cards.reserve(projects.size());
  for (const ProjectSummary& project : projects) cards.push_back(project_item(project));
  project_cards().show(std::move(cards));
}

}  // namespace

void render_project_picker(const Component& root) {
  root.set_inner_html(fill_markup(project_picker_template,
                                  {{"remove_dialog", remove_project_dialog()},
                                   {"private_warning", private_env_warning_markup("Add project anyway")}}));
  load_projects();
}

// Fetches the list without redrawing the page around it. The command takes no arguments, so the
// text for a failed preparation is left empty. Failures of the call or of reading its answer end
// up as text in the list's own element, while a good answer goes through show_project_list and its
// view check.
void load_projects() {
  run_host_call<std::vector<ProjectSummary>>({
      .command = "load_project_list",
      .texts = {.prepare = "", .call = "Could not load projects: ", .read = "Could not read projects: "},
      .prepare = no_arguments(),
      .read = &read_project_summaries,
      .show_failure = [](const std::string& text) { set_text_all("#project-list", text); },
      .succeed = [](std::vector<ProjectSummary> projects) { show_project_list(projects); },
  });
}

}  // namespace tarnwick::ui
