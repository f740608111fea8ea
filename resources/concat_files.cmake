# Writes OUTPUT as the files of the list PARTS one after the other.
file(WRITE ${OUTPUT} "")
foreach(part ${PARTS})
  file(READ ${part} text)
  file(APPEND ${OUTPUT} "${text}")
endforeach()
