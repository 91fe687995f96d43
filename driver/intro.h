// The intro's main flow: start-up, the opening, the three scenes, the shutdown.
#pragma once

[[noreturn]] void RunIntro();
