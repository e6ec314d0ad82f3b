10 REM SORT.BAS - sorts ten numbers typed in
20 DIM A(10)
30 FOR I = 1 TO 10: INPUT "Number"; A(I): NEXT I
40 FOR I = 1 TO 9
50   FOR J = I + 1 TO 10
60     IF A(J) < A(I) THEN T = A(I): A(I) = A(J): A(J) = T
70   NEXT J
80 NEXT I
90 FOR I = 1 TO 10: PRINT A(I): NEXT I
100 END
