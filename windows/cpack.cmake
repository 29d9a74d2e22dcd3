# SPDX-License-Identifier: MIT
# Read by CPack before it installs the zip's files: strip writes the time into the header of the
# program it strips unless SOURCE_DATE_EPOCH says otherwise; 0, as the linker leaves it.
set(ENV{SOURCE_DATE_EPOCH} 0)
