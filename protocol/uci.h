// The UCI protocol loop.
#pragma once

[[noreturn]] void runUciLoop();
