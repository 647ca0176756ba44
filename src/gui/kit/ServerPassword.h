#pragma once

namespace olp::gui {

class AppServices;

// Lets the core ask for the database server's password in the masked input box, when
// the PostgreSQL password file does not give it. The answer is kept for the rest of the
// run only.
void installServerPasswordPrompt(AppServices& services);

} // namespace olp::gui
