# The generated data files' bytes, pinned: the Linux and the Windows builds both check
# them. A deliberate change to the pictures or the music updates its hash here.
set(EMBERFOG_DATA_FILE_SHA256 0eb7991af603e745a71e3f294f81e791667d1071b52720dfd9510ea271be0e7c)
set(EMBERFOG_MODULE_SHA256 4c6d88cb22ba310f10a12e614c533873c513dcb569093eeeeecfa033d360f48e)
