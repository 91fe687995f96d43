# The generated data files' bytes, pinned: the Linux and the Windows builds both check
# them. A deliberate change to the pictures or the music updates its hash here.
set(EMBERFOG_DATA_FILE_SHA256 17ce62562186fdfd3407eb014b07ff95bca3a8552462906f3c1ca383cd4dcf24)
set(EMBERFOG_MODULE_SHA256 4c6d88cb22ba310f10a12e614c533873c513dcb569093eeeeecfa033d360f48e)
