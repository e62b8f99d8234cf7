#pragma once

// The Qt application's own settings.
namespace toa::app {

// Title, help file and fonts; called once after the application object exists.
void setUpApplication();

}  // namespace toa::app
