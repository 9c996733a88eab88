#pragma once

// Qt WebEngine, started by the first web view of the process instead of before the
// application object: the map library is loaded late, when the user first asks for a map.
class BrowserEngine
{
public:
    // Starts the engine once: the sandbox setting, Chromium's log level, and the OpenGL
    // context the engine shares with its views. Raises, and starts nothing, when the engine's
    // helper program or its resources are missing.
    static void Start();

    // Chromium refuses to run as root with its sandbox on: only for root is it turned off,
    // and a setting already made in the environment wins.
    static void TurnOffSandboxForRoot();
};
