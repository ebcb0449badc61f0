// The front-end menu manager's bridges for other subsystems.
#pragma once

// Raises the manager's flag for an unrecognised device language, so the front end opens the
// language menu in its first-start form.
void CSwfMenuManager_SetUnknownLanguage();
