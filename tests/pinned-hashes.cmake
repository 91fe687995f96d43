# The generated data files' bytes, pinned: the Linux and the Windows builds both check
# them. A deliberate change to the pictures or the music updates its hash here.
set(EMBERFOG_DATA_FILE_SHA256 0837d06fc3d395bb948d4274be3cb66e2d6440d370d14b8c85c5d42ac244ed2d)
set(EMBERFOG_MODULE_SHA256 4c6d88cb22ba310f10a12e614c533873c513dcb569093eeeeecfa033d360f48e)
