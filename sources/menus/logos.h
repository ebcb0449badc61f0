// The start-up logos.
#pragma once

class CLogo;

CLogo* CLogo_GetInstance();
// Shows the named logo texture for `milliseconds`, pumping events each pass and drawing only while
// not interrupted; returns early when the application is asked to quit.
void CLogo_StartDisplayWait(CLogo* logo, const char* texture, float milliseconds);
