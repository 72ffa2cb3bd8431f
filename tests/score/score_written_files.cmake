# Scores the WAV and label files that --write-wavs wrote and expects the same
# row as the built-in signal: the label file format and the WAV path lose nothing.
execute_process(COMMAND ${SCORE} --wav ${WORK}/growl.wav --labels ${WORK}/growl.labels.csv
                        --csv ${WORK}/from_files.csv
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "scoring the written files failed: ${err}")
endif()
file(READ ${WORK}/built_in.csv built_in)
file(READ ${WORK}/from_files.csv from_files)
if(NOT built_in STREQUAL from_files)
  message(FATAL_ERROR "scores differ:\n${built_in}\n${from_files}")
endif()
