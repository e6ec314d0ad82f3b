10 REM HELLO.BAS - a sample BASIC program
20 PRINT "Hello from a Vantrel sample diskette!"
30 FOR I = 1 TO 3
40   PRINT "Copy number"; I
50 NEXT I
60 END
